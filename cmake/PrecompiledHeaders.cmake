# Precompiled headers: the standard, Qt and test headers that most sources
# include, compiled once per group of targets built with the same flags and
# reused by the others of the group. On by default in the sanitizer builds
# only. GCC 12 reports the inlined code of libstdc++ that comes from a
# precompiled header as if it were ours (false -Warray-bounds and
# -Wstringop-overflow errors in std::string's operator+), so the targets
# that use them leave out the warnings of that kind; the plain build,
# without them, keeps every warning an error. The
# sources that clang-tidy checks (the Qt-free libraries, the network, the
# tools) are built without them, as clang cannot read GCC's.
if(TORMAVEN_SANITIZE)
    set(TORMAVEN_PCH_DEFAULT ON)
else()
    set(TORMAVEN_PCH_DEFAULT OFF)
endif()
option(TORMAVEN_PCH "Build with precompiled headers" ${TORMAVEN_PCH_DEFAULT})
set(TORMAVEN_PCH_NO_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                             -Wno-restrict)

set(TORMAVEN_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <optional> <string>
                     <utility> <vector>)
set(TORMAVEN_PCH_QT <QAction> <QApplication> <QDialog> <QFontMetrics> <QIcon> <QImage>
                    <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QMouseEvent> <QObject>
                    <QPainter> <QPixmap> <QPushButton> <QString> <QTimer> <QWidget>)
set(TORMAVEN_PCH_TEST <gtest/gtest.h> <filesystem> <fstream> <sstream>)

# A target of no code of its own that compiles HEADERS with the flags that
# LIBS give, for TARGETS to reuse (those that exist): their own
# definitions may add to those of LIBS, as long as the headers do not test
# them.
function(tormaven_pch_group name)
    cmake_parse_arguments(PARSE_ARGV 1 GROUP "" "" "HEADERS;LIBS;TARGETS")
    set(source ${CMAKE_BINARY_DIR}/tormaven_pch_empty.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "")
    endif()
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${GROUP_LIBS})
    tormaven_pch(${name} ${GROUP_HEADERS})
    foreach(target IN LISTS GROUP_TARGETS)
        if(TARGET ${target})
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${name})
            target_compile_options(${target} PRIVATE ${TORMAVEN_PCH_NO_WARNINGS})
        endif()
    endforeach()
endfunction()

# The headers compiled for target alone.
function(tormaven_pch target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE ${TORMAVEN_PCH_NO_WARNINGS})
endfunction()
