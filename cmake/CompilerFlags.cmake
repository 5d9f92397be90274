# Warnings and floating-point rules shared by every target.
# Results depend on IEEE single precision in the written order: no contraction
# into fused multiply-add, and never -ffast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
if(ORBISCAPE_WERROR)
  add_compile_options(-Werror)
endif()
if(ORBISCAPE_SANITIZE)
  # No report is only printed: the first one ends the process, and so fails
  # its test. float-cast-overflow is not part of "undefined" in GCC.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # After the build type's -O3: under the sanitizers -O1 builds in half the
  # time, and the instrumented code still runs at a fair speed.
  add_compile_options(-O1)
endif()
