# SPDX-License-Identifier: GPL-3.0-or-later
# The logic links Qt Core alone, yet Qt Core's include folder is also the parent of QtWidgets/ and QtGui/,
# and RtMidi, FluidSynth, JACK, libsndfile and STK sit in the system's include folder: an include of any of
# them would compile in core. So core compiles with a folder of its own first in its search path, which
# holds a header of every such name (QtWidgets/QWidget, jack/jack.h, ...) that stops the compile with an
# #error naming the header. keyvora_core_forbidden is the interface target that puts the folder first.
set(KEYVORA_FORBIDDEN_ROOT "${CMAKE_BINARY_DIR}/layers/core-forbidden")

# The header names of `folder` (its files, as `prefix`/name), when the folder is there.
function(keyvora_headers_of out folder prefix)
    set(names)
    if(IS_DIRECTORY "${folder}")
        file(GLOB names LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
        list(TRANSFORM names PREPEND "${prefix}")
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

set(forbidden)
foreach(module Widgets Gui)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
        if(dir MATCHES "/Qt${module}$")
            keyvora_headers_of(names "${dir}" "Qt${module}/")
            list(APPEND forbidden ${names})
        endif()
    endforeach()
    list(APPEND forbidden Qt${module}/Qt${module} Qt${module}/Q${module}Application)
endforeach()
keyvora_headers_of(names "${RTMIDI_INCLUDEDIR}" "rtmidi/")
list(APPEND forbidden ${names} rtmidi/RtMidi.h)
keyvora_headers_of(names "${FLUIDSYNTH_INCLUDEDIR}/fluidsynth" "fluidsynth/")
list(APPEND forbidden ${names} fluidsynth.h)
keyvora_headers_of(names "${JACK_INCLUDEDIR}/jack" "jack/")
list(APPEND forbidden ${names} jack/jack.h jack/midiport.h)
list(APPEND forbidden sndfile.h sndfile.hh)
foreach(dir IN ITEMS /usr/include/stk /usr/local/include/stk)
    keyvora_headers_of(names "${dir}" "stk/")
    list(APPEND forbidden ${names})
endforeach()
list(APPEND forbidden stk/Stk.h)
list(REMOVE_DUPLICATES forbidden)

foreach(header IN LISTS forbidden)
    set(file "${KEYVORA_FORBIDDEN_ROOT}/${header}")
    if(NOT EXISTS "${file}")
        file(WRITE "${file}" "#error \"${header}: not for the logic (core holds no widget, no audio or MIDI library)\"\n")
    endif()
endforeach()

add_library(keyvora_core_forbidden INTERFACE)
target_include_directories(keyvora_core_forbidden BEFORE INTERFACE "${KEYVORA_FORBIDDEN_ROOT}")
