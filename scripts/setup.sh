# Shared by ./run and ./test: installs the Debian packages the project needs (only those that
# are missing) and configures and builds the project in build/; ./test also builds the core alone
# in build-core/.
# Environment: BUILD_TYPE (Release), BUILD_DIR (build), CMAKE_ARGS (extra configure arguments).
# The build here treats compiler warnings as errors (QUILLET_WERROR); CMAKE_ARGS=-DQUILLET_WERROR=OFF
# lets a newer compiler's new warning through.

QUILLET_PACKAGES=(
  cmake g++ make pkg-config
  ccache                          # the core-only build reuses the main build's objects
  qt6-base-dev libgl-dev          # Qt Core, Gui, Widgets, PrintSupport, Test
  libx11-dev                      # the window's keyboard layout switch (XKB group locking)
  zlib1g-dev libssl-dev openssl   # sealing; the openssl command makes and checks test fixtures
  libcups2-dev                    # sending the printed statement to a printer
  cups-daemon cups-client cups-filters-core-drivers  # a real scheduler and PDF queue the print test starts
  libzxing-dev                    # reads our barcodes back in tests and from scanned images
  libopencv-imgproc-dev           # restores blurred, speckled and faint scans before reading them again
  qt6-pdf-dev                     # rasterises PDF files whose barcodes are read back
  qt6-image-formats-plugins       # TIFF scans (Qt reads PNG, JPEG and BMP itself)
  libsane-dev libsane1            # scanning from a scanner; the tests scan with SANE's pnm backend
  libzint-dev libbenchmark-dev    # benchmarks
  fonts-liberation2               # Times New Roman metrics for the printed pages
  librsvg2-bin                    # renders the menu icon's sizes from its drawing
  desktop-file-utils appstream man-db  # tests check the installed menu entry, metainfo and manuals
  dpkg-dev lintian                # the Debian package: dependencies found from the binaries, checked
  rpm                             # the RPM beside the .deb (rpmbuild), and its checks
  qt6-translations-l10n           # Qt's own Russian texts: message box buttons, file and print dialogs
  libxlsxwriter-dev iso-codes     # the office's register and extract as spreadsheets; country names
  libqt6sql6-sqlite libqt6sql6-psql  # the office's register: a SQLite file, or a shared PostgreSQL server
  postgresql                      # a real server the register's tests start in a folder of their own
  python3-openpyxl python3-lxml   # tests read the spreadsheet and the web page back independently
  python3-jsonschema              # the extract's JSON checked against its published schema
  chromium poppler-utils          # the extract's page laid out by a real browser; its PDFs read as text
  libreoffice-calc-nogui          # the workbook printed as a spreadsheet program prints it
  clang-format                    # the sources' format, checked by a test
  xvfb dbus-daemon at-spi2-core xdotool  # the window over the accessibility bus, in a desktop of the test's own
  orca openbox                    # the walk with the Orca screen reader (speech to speech-dispatcher's dummy module)
)

quillet_install_packages() {
  local missing=()
  for pkg in "${QUILLET_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

quillet_build() {
  local build_dir="${BUILD_DIR:-build}"
  quillet_use_ccache
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DQUILLET_WERROR=ON ${CMAKE_ARGS:-}
  cmake --build "$build_dir" -j"$(nproc)"
}

# The core library and its tests alone, on Qt Core without Qt Gui, in a build directory of their
# own (BUILD_DIR-core): builds them and runs their tests.
quillet_build_core_only() {
  local build_dir="${BUILD_DIR:-build}-core"
  quillet_use_ccache
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DQUILLET_CORE_ONLY=ON -DQUILLET_WERROR=ON ${CMAKE_ARGS:-}
  cmake --build "$build_dir" -j"$(nproc)"
  ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
}

# The compiler cache where there is one: the core-only build then reuses the main build's objects.
quillet_use_ccache() {
  command -v ccache >/dev/null || return 0
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
}
