# QUORVEX_HARDENING: the compile and link flags of a hardened Debian build,
# each one the compiler takes for this target processor (-fcf-protection is
# x86 only), for every target below the including folder.  Off in the
# sanitizer and fuzz presets, whose instrumentation these would disturb.
if(NOT QUORVEX_HARDENING)
  message(STATUS "Hardening: off")
  return()
endif()
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

set(quorvex_hardening_flags)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QUORVEX_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    list(APPEND quorvex_hardening_flags ${flag})
  endif()
endforeach()
add_compile_options(${quorvex_hardening_flags})
# _FORTIFY_SOURCE acts only with optimisation: not in Debug builds.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
message(STATUS "Hardening: ${quorvex_hardening_flags} -D_FORTIFY_SOURCE=2 PIE -z relro -z now")
