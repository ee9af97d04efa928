#!/usr/bin/env python3
"""The number of threads changes nothing the program writes: the JSON output and the saved data
package are the same, byte for byte, with --threads 1, 2, 3 and 8, whether the data are held in
memory whole, held as row groups read in parts, or read a row group at a time. And --threads
takes 1 to 256 only.

Usage: threads_same_output.py PROGRAM SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

THREADS = ["1", "2", "3", "8"]


def write_screening_data(path):
    """Cases enough that the screening hands its records over in blocks, with duplicates, empty
    cases and a variable per kind of check."""
    lines = ["id,grp,a,b,c,label"]
    for row in range(30000):
        ident = row // 3 if row % 97 == 0 else row
        a = "" if row % 11 == 0 else str(row % 17 * 0.25)
        b = str(5) if row % 50 else str(row)
        c = "" if row % 4 else str(row % 5)
        lines.append(f"{ident},{1 + row // 12000},{a},{b},{c},t{row % 13}")
    path.write_text("\n".join(lines) + "\n")


def run(program, args, env, out):
    """Runs the program into `out`; the bytes of what it wrote, by file name."""
    out.mkdir()
    result = subprocess.run([program] + args + ["--json", str(out / "out.json"), "--save", str(out / "saved"),
                                                "--quiet"],
                            capture_output=True, text=True, timeout=300, env=env)
    if result.returncode not in (0, 3):
        raise RuntimeError(f"exit status {result.returncode}: {' '.join(args)}\n{result.stderr}")
    written = {"out.json": (out / "out.json").read_bytes()}
    for saved in sorted((out / "saved").iterdir()):
        written["saved/" + saved.name] = saved.read_bytes()
    return written


def main():
    program, source = sys.argv[1], Path(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        bare = tmp / "screening.csv"
        write_screening_data(bare)
        clinic = source / "examples" / "clinic"
        runs = {
            "clinic": ["--data", str(clinic / "datapackage.json"), "--syntax", str(clinic / "check.vds"),
                       "--evaluate-rules"],
            "screening": ["--data", str(bare), "-e",
                          "VALIDATEDATA VARIABLES=ALL ID=id /VARCHECKS STATUS=ON /IDCHECKS DUPLICATE "
                          "/CASECHECKS REPORTEMPTY=YES /SAVE EMPTYCASE DUPLICATEID.",
                          "--split-by", "grp"],
        }
        modes = {
            "in memory": [],
            "row groups read in parts": ["--storage", "row-groups", "--row-group-cases", "7"],
            "streamed": ["--stream", "--row-group-cases", "7"],
        }
        count = 0
        for name, args in runs.items():
            for mode, extra in modes.items():
                env = dict(os.environ)
                first = None
                for threads in THREADS:
                    count += 1
                    written = run(program, args + extra + ["--threads", threads], env, tmp / f"run{count}")
                    if first is None:
                        first = written
                        continue
                    for file, data in written.items():
                        if first.get(file) != data:
                            failures.append(f"{name}, {mode}: {file} with --threads {threads} differs from "
                                            f"--threads 1")
                    if set(written) != set(first):
                        failures.append(f"{name}, {mode}: --threads {threads} wrote {sorted(written)}, "
                                        f"--threads 1 {sorted(first)}")

        for bad in ["0", "257", "-1", "two"]:
            result = subprocess.run([program, "--data", str(bare), "--threads", bad, "--quiet"], capture_output=True,
                                    text=True, timeout=60)
            if result.returncode != 2 or "--threads" not in result.stderr:
                failures.append(f"--threads {bad}: exit status {result.returncode}, standard error:\n{result.stderr}")

    if failures:
        print("\n".join(failures))
        return 1
    print(f"threads_same_output: ok ({count} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
