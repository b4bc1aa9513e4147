# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Keyvora like a desktop program (cmake --install) and its Debian package (cpack -G DEB).
#
# The installed program needs nothing from the source or build folders: its data files are carried inside
# it and written to the user's data folder at start-up, and the built-in synthesizer loads a General MIDI
# SoundFont from /usr/share/sounds/sf2, which the package depends on.

include(GNUInstallDirs)

# The program's name on the desktop: its menu entry, AppStream data and icon are filed under it, and the
# program gives it to the window system so that its windows are matched with the menu entry.
set(KEYVORA_APP_ID "example.keyvora.Keyvora")
target_compile_definitions(keyvora PRIVATE KEYVORA_APP_ID="${KEYVORA_APP_ID}")

install(TARGETS keyvora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The built-in synthesizer's plug-in library, where the program looks for it (KEYVORA_SYNTH_PLUGIN_RELDIR).
install(TARGETS keyvora_synth_plugin LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/keyvora")
# The licence, where Debian keeps every package's: the package's copyright file names it and its terms.
install(FILES data/package/copyright DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/keyvora")
add_subdirectory(data/desktop)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keyvora)
set(CPACK_PACKAGE_VENDOR Quorbex)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "playing surface and front panel for a General MIDI / XG tone generator")
set(CPACK_PACKAGE_CONTACT "Quorbex <support@keyvora.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.keyvora.example")
# The package's long description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Keyvora turns a computer into a playing surface and front panel for a General
MIDI / XG tone generator: a hardware sound module on a MIDI interface, or a
software synthesizer. Play a 73-key on-screen keyboard with the mouse, or
computer keys as three octaves of piano keys, as single notes or as one of
19 voiced chords; shape the sound with sliders and switches that send XG
parameter changes; browse the XG voices; record, save and load what you play,
and export it as a MIDI file or as a WAV or FLAC file.
.
Its built-in synthesizer plays a General MIDI SoundFont through JACK,
PulseAudio/PipeWire or ALSA.")
# The shared libraries the program links come from dpkg-shlibdeps. Besides them the window needs Qt's
# platform plugins and its fonts, and the built-in synthesizer a General MIDI SoundFont.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-dejavu-core, fonts-dejavu-extra, fluid-soundfont-gm | timgm6mb-soundfont")
# The Help menu opens the maker's web pages in the browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
