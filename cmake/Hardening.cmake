# Part of build_rules: Debian's hardening flags for builds that optimise (fortified
# sources, a stack protector, read-only relocations bound at start). The sanitizers bring checks of
# their own and do not mix with fortified sources.
add_library(hardening INTERFACE)
if(NOT SANITIZE)
  target_compile_definitions(hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_compile_options(hardening INTERFACE -fstack-protector-strong)
  target_link_options(hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()
