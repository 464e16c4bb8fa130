# Every library comes from the system; packages.txt names the Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Makes the imported target PkgConfig::<name>.
function(tarn_dependency name)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
endfunction()

tarn_dependency(fmt fmt)
tarn_dependency(spdlog spdlog)
tarn_dependency(zip libzip)
tarn_dependency(re2 re2)

tarn_dependency(lzma liblzma)
tarn_dependency(curl libcurl)
tarn_dependency(crypto libcrypto)

tarn_dependency(lua lua5.1)
tarn_dependency(lua_modules lua5.1-socket lua5.1-mime lua5.1-lpeg lua5.1-bitop lua5.1-cjson)
tarn_dependency(sqlite sqlite3)

tarn_dependency(stb stb)
tarn_dependency(freetype freetype2)

if(TARN_DESKTOP)
    tarn_dependency(sdl sdl2)
    tarn_dependency(gles glesv2)
    tarn_dependency(openal openal)
endif()

find_program(FLATC flatc REQUIRED)
