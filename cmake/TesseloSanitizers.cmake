if(TESSELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing builds instrument all our code for coverage, so libFuzzer is guided through the core.
if(TESSELO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
