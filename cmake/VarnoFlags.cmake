# Flags shared by every target of the project.
add_library(varno_flags INTERFACE)
target_compile_features(varno_flags INTERFACE cxx_std_20)
target_compile_definitions(varno_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS)
# windows.h without its min and max macros, which break std::min and Qt's own code; and every
# program one file, the C and C++ runtimes and winpthreads linked in.
if(WIN32)
  target_compile_definitions(varno_flags INTERFACE NOMINMAX)
  target_link_options(varno_flags INTERFACE -static)
endif()
target_compile_options(varno_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(VARNO_WERROR)
  target_compile_options(varno_flags INTERFACE -Werror)
endif()
if(VARNO_SANITIZE)
  target_compile_options(varno_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(varno_flags INTERFACE -fsanitize=address,undefined)
endif()
