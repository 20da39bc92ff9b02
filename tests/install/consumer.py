"""Building a program against installed libraries, as a user of the libraries does: with CMake's
find_package, or with the compiler and pkg-config. Shared by the install and package tests."""

import os
import subprocess


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def cmake_build(source, build, prefix, cxx, cxx_flags="", defines=()):
    """Configures `source` in a fresh `build` with only `prefix` to find packages in, and builds
    it; returns the failed step's output, or None when both steps succeeded."""
    configure = ["cmake", "-S", source, "-B", build, "-G", "Ninja",
                 f"-DCMAKE_PREFIX_PATH={prefix}", f"-DCMAKE_CXX_COMPILER={cxx}",
                 f"-DCMAKE_CXX_FLAGS={cxx_flags}", "-DCMAKE_BUILD_TYPE=Release",
                 # Nothing but the prefix: no package registry of an earlier build.
                 "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"] + [f"-D{d}" for d in defines]
    for step in (configure, ["cmake", "--build", build]):
        result = run(step)
        if result.returncode != 0:
            return " ".join(step) + "\n" + result.stdout + result.stderr
    return None


def pkg_config_build(sources, packages, output, cxx, cxx_flags, pc_path, prefix=None):
    """Compiles and links `sources` with the flags that pkg-config gives for `packages`, found
    in `pc_path` only (`prefix` in place of the files' own prefix, for an unpacked package);
    returns the failed step's output, or None."""
    env = dict(os.environ, PKG_CONFIG_LIBDIR=pc_path, PKG_CONFIG_PATH="")
    query = ["pkg-config", "--cflags", "--libs"] + packages
    if prefix:
        query[1:1] = [f"--define-variable=prefix={prefix}"]
    flags = run(query, env=env)
    if flags.returncode != 0:
        return " ".join(query) + "\n" + flags.stderr
    compile_line = [cxx, "-std=c++20"] + cxx_flags.split() + sources + flags.stdout.split() + [
        "-o", output]
    # In the output's folder, as a program's own build runs, not next to the prefix.
    result = run(compile_line, cwd=os.path.dirname(output))
    if result.returncode != 0:
        return " ".join(compile_line) + "\n" + result.stdout + result.stderr
    return None
