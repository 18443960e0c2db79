# Warnings are errors for our own code; third-party headers come in as system includes.
function(tesselo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
                                           -Wno-error=deprecated-declarations)
endfunction()
