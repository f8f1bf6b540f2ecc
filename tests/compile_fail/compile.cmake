# Compiles one source on its own and checks the outcome.
#   -DCOMPILER=<c++ compiler> -DINCLUDE=<source root> -DSOURCE=<file>
#   -DEXPECT=pass            the source must compile
#   -DEXPECT=fail -DMATCH=<text>   it must fail, and the compiler's output must hold <text>
execute_process(
  COMMAND ${COMPILER} -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I${INCLUDE} ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} does not compile:\n${output}")
  endif()
elseif(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiles, but must not")
  endif()
  string(FIND "${output}" "${MATCH}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${SOURCE} fails, but without \"${MATCH}\":\n${output}")
  endif()
  message(STATUS "${SOURCE} fails with \"${MATCH}\", as it must")
else()
  message(FATAL_ERROR "EXPECT must be pass or fail")
endif()
