# The Debian package: cpack -G DEB in the build folder writes
# 274_<version>_<arch>.deb, which installs under /usr.

# Packages the program opens at run time, which dpkg-shlibdeps cannot see in
# the executable: libraries it loads with dlopen and data it reads. When code
# starts to open another, add its package here.
set(FAREBOARD_RUN_TIME_PACKAGES
    libsdl2-2.0-0         # the audio output
    libsndfile1           # WAV and MP3 decoding
    libfluidsynth3        # MIDI
    timgm6mb-soundfont    # the General MIDI soundfont FluidSynth plays with
    fonts-dseg            # the seven-segment digits
    fonts-ipafont-gothic  # the Japanese faces
    fonts-ipafont-mincho
    qt6-translations-l10n # はい, いいえ, キャンセル on the standard buttons
    libqt6printsupport6   # 印刷... on the ticket preview: Qt's print dialog
    libzip4               # GTFS-JP feeds packed as ZIP
    libqt6dbus6           # the board on the session bus, and 274ctl
)

get_target_property(fareboard_exe fareboard_app OUTPUT_NAME)
set(CPACK_PACKAGE_NAME ${fareboard_exe})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The 274 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bus fare display board (運賃表示器) simulator")
set(CPACK_PACKAGE_DESCRIPTION "A Japanese bus fare display board on the desktop, driven from its control panel:
fare cells for each numbered ticket, a dot-matrix stop-name strip, chimes and
announcements, with example routes.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${fareboard_exe})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The 274 developers")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN FAREBOARD_RUN_TIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The speech engine is run as a program when it is there; without it the
# announcement frame reads 音合使用不可 and the rest works. Its voice is in
# Debian's contrib component.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "open-jtalk, open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001")

include(CPack)
