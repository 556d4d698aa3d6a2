# One INTERFACE target carries the language level, the warnings and Qt's strictness defines;
# every target of the project links it.
add_library(quillet_options INTERFACE)
target_compile_features(quillet_options INTERFACE cxx_std_20)
target_compile_options(quillet_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor>)
if(QUILLET_WERROR)
  target_compile_options(quillet_options INTERFACE -Werror)
endif()
target_compile_definitions(quillet_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER)

if(QUILLET_SANITIZE)
  # Undefined behaviour aborts instead of printing and carrying on, so a test that runs into it
  # fails rather than passing with a line in a log nobody reads.
  target_compile_options(quillet_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(quillet_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

if(QUILLET_FUZZ)
  # The fuzz entry points see the coverage of the code they reach, not only their own.
  target_compile_options(quillet_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(quillet_options INTERFACE -fsanitize=address,undefined)
endif()
