# Sourced by the build scripts: sets `launcher` to the CMake option that compiles through ccache
# when it is installed. A rebuild of unchanged sources is then a cache hit, in this folder or in
# another clone (paths are taken relative to the clone), precompiled headers included.
launcher=()
if command -v ccache >/dev/null; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$here;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
