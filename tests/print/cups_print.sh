#!/usr/bin/env bash
# A statement printed through a real CUPS server, as an office prints it: a scheduler of the
# test's own (its configuration, spool, logs and socket in a temporary folder, as the print system
# lays them out), a PDF printer queue added to it by name, the statement sent with
# `quillet-cli print --printer NAME` as a user chooses the printer, and the barcodes read back with
# `quillet-cli read` from the file the queue wrote.
#   cups_print.sh QUILLET_CLI PRINTER.ppd PRIVATE.key STATEMENT.qlt
# Exits 77 (skipped) where the CUPS scheduler is not installed.
set -euo pipefail

cli=$1 ppd=$2 key=$3 statement=$4

for tool in cupsd lpadmin lpstat; do
  if ! command -v "$tool" > /dev/null && [ ! -x "/usr/sbin/$tool" ]; then
    echo "SKIP: $tool is not installed (Debian packages cups-daemon, cups-client)"
    exit 77
  fi
done
export PATH="$PATH:/usr/sbin"

dir=$(mktemp -d /tmp/quillet-cups.XXXXXX)
cupsd_pid=
finish() {
  status=$?
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2> /dev/null || true
    wait "$cupsd_pid" 2> /dev/null || true
  fi
  if [ "$status" -ne 0 ] && [ -f "$dir/log/error_log" ]; then
    echo "--- the scheduler's log (errors) ---"
    grep -E '^E ' "$dir/log/error_log" | tail -n 40 || true
  fi
  rm -rf "$dir"
  exit "$status"
}
trap finish EXIT

mkdir -p "$dir"/{spool,cache,state,tmp,log,run,out,home}
# The scheduler runs its filters as an unprivileged user when it runs as root (as the system's
# does); otherwise as the user who runs the test.
if [ "$(id -u)" -eq 0 ]; then
  user=lp group=lp system_group=root
else
  user=$(id -un) group=$(id -gn) system_group=
fi
chown -R "$user:$group" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/out" 2> /dev/null || true
chmod 0755 "$dir"

socket="$dir/run/cups.sock"
cat > "$dir/cupsd.conf" << EOF
Listen $socket
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat > "$dir/cups-files.conf" << EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
EOF
if [ -n "$system_group" ]; then
  printf 'User %s\nGroup %s\nSystemGroup %s\n' "$user" "$group" "$system_group" >> "$dir/cups-files.conf"
fi

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
cupsd_pid=$!

# Everything from here on asks this scheduler alone, and no one's own printer settings.
export CUPS_SERVER="$socket" HOME="$dir/home" QUILLET_HOME="$dir/home"
unset PRINTER LPDEST
for _ in $(seq 100); do
  lpstat -r 2> /dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2> /dev/null || { cat "$dir/log/cupsd.out"; echo "FAIL: the scheduler did not start"; exit 1; }
  sleep 0.1
done
lpstat -r | grep -q "is running" || { echo "FAIL: the scheduler does not answer"; exit 1; }

# A queue the office would call by its name; another one beside it, the default, which the
# statement must not go to.
printer=Otdel_kadrov_PDF
printed="$dir/out/printed.pdf"
lpadmin -p "$printer" -E -v "file://$printed" -P "$ppd" 2> /dev/null
lpadmin -p Kantselyariya -E -v "file://$dir/out/other.pdf" -P "$ppd" 2> /dev/null
lpadmin -d Kantselyariya
lpstat -p "$printer" | grep -q "$printer"

said=$("$cli" print "$statement" --printer "$printer" --yes 2>&1)
echo "$said"
grep -q "Справка отправлена на принтер $printer" <<< "$said" || { echo "FAIL: not sent to $printer"; exit 1; }

# The job is done when the queue has nothing left and its file is written.
for _ in $(seq 600); do
  [ -z "$(lpstat -o "$printer" 2> /dev/null)" ] && [ -s "$printed" ] && break
  sleep 0.1
done
[ -s "$printed" ] || { echo "FAIL: the queue wrote nothing"; lpstat -W completed -o || true; exit 1; }
[ ! -e "$dir/out/other.pdf" ] || { echo "FAIL: the default printer got the statement"; exit 1; }
[ "$(head -c 5 "$printed")" = "%PDF-" ] || { echo "FAIL: the queue's file is not a PDF"; exit 1; }

read_back="$dir/read.qlt"
read_said=$(cd "$dir" && "$cli" read --key "$key" -o "$read_back" "$printed" 2>&1)
echo "$read_said"
grep -q "считаны разделы 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2 -> " <<< "$read_said" \
  || { echo "FAIL: not every section was read back from the printed file"; exit 1; }
# What the barcodes carried is the statement that was printed.
if ! diff <("$cli" show "$statement") <("$cli" show "$read_back"); then
  echo "FAIL: the statement read back differs from the one printed"
  exit 1
fi
echo "1 passed, 0 failed"
