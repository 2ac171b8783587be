# Warning, sanitizer and source path flags shared by every target of the project.
add_library(quorin_build_flags INTERFACE)
target_compile_options(quorin_build_flags INTERFACE -Wall -Wextra -Wpedantic)
# Raise and log locations (__FILE__) name sources from the project root,
# wherever the checkout lies. Debug information keeps absolute paths, so that
# debuggers and coverage tools still find the sources.
target_compile_options(quorin_build_flags INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(QUORIN_WERROR)
  target_compile_options(quorin_build_flags INTERFACE -Werror)
endif()
if(QUORIN_SANITIZE)
  set(QUORIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(quorin_build_flags INTERFACE ${QUORIN_SANITIZER_FLAGS}
    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/sanitizer-ignorelist.txt)
  target_link_options(quorin_build_flags INTERFACE ${QUORIN_SANITIZER_FLAGS})
endif()
if(QUORIN_LIBFUZZER)
  target_compile_options(quorin_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
