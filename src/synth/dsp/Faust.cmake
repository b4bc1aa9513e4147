# SPDX-License-Identifier: GPL-3.0-or-later
# keyvora_faust_sources(TARGET DIR NAME...): compiles DIR/NAME.dsp to the C++ class KvNAME in the build
# folder's faust/KvNAME.h at build time, for TARGET to include as "KvNAME.h". The generated code is build
# output; it needs only faust-common's headers.
find_program(FAUST_COMPILER faust REQUIRED)

# Where the processor can flush denormals to zero (FlushDenormals.h) the code is generated without Faust's
# per-sample guards on every recursive state; elsewhere it keeps them (mode 2: each recursive state's tiny
# values masked to zero). KEYVORA_FAUST_PROCESSOR names the processor the choice is made for (the target's
# by default).
set(KEYVORA_FAUST_PROCESSOR "${CMAKE_SYSTEM_PROCESSOR}" CACHE STRING
    "Processor the effect code's denormal handling is chosen for")
if(KEYVORA_FAUST_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|aarch64|arm64|ARM64)$")
    set(KEYVORA_FAUST_FTZ 0)
else()
    set(KEYVORA_FAUST_FTZ 2)
endif()

function(keyvora_faust_sources target dir)
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/faust")
    file(MAKE_DIRECTORY "${out_dir}")
    file(GLOB libs "${dir}/*.lib")
    set(headers)
    foreach(name IN LISTS ARGN)
        set(header "${out_dir}/Kv${name}.h")
        add_custom_command(
            OUTPUT "${header}"
            COMMAND ${FAUST_COMPILER} -lang cpp -ftz ${KEYVORA_FAUST_FTZ} -cn Kv${name} -I "${dir}" -o "${header}" "${dir}/${name}.dsp"
            DEPENDS "${dir}/${name}.dsp" ${libs}
            COMMENT "Faust: ${name}.dsp"
            VERBATIM)
        list(APPEND headers "${header}")
    endforeach()
    target_sources(${target} PRIVATE ${headers})
    if(KEYVORA_FAUST_FTZ EQUAL 0)
        target_compile_definitions(${target} PRIVATE KEYVORA_FAUST_UNGUARDED)
    endif()
    # The generated code is not ours to keep warning-free.
    target_include_directories(${target} SYSTEM PRIVATE "${out_dir}")
endfunction()
