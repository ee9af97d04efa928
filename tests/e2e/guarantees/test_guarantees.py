#!/usr/bin/env python3
"""What the program promises about its inputs, its outputs and its exit status (docs/guarantees.md),
checked on the real program: no output replaces an input, every failed write is exit 2 with a
message, errors (and nothing else) reach standard error under --quiet, the exit status follows each command's
outcome, a failed command or an interrupt saves nothing and leaves no temporary file, and two runs
saving into one folder take turns.

Usage: test_guarantees.py PROGRAM   (runs every test; unittest options may follow)
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

PROGRAM = None
CHECKS = "VALIDATEDATA VARIABLES=x y ID=id /VARCHECKS STATUS=OFF /CASECHECKS REPORTEMPTY=YES /SAVE EMPTYCASE."

PACKAGE = {
    "name": "visits",
    "title": "Clinic visits",
    "licenses": [{"name": "CC0-1.0"}],
    "x-owner": {"team": "data"},
    "resources": [
        {
            "name": "visits",
            "path": "visits.csv",
            "description": "one row per visit",
            "schema": {
                "fields": [
                    {"name": "id", "type": "integer", "constraints": {"required": True}},
                    {"name": "x", "type": "number", "description": "systolic"},
                    {"name": "y", "type": "number"},
                ],
                "primaryKey": ["id"],
            },
        },
        {"name": "notes", "path": "notes.txt"},
    ],
}
CSV = "id,x,y\n1,1,2\n2,,\n3,3,4\n"


def run(args, **kwargs):
    return subprocess.run([PROGRAM] + args, capture_output=True, text=True, timeout=120, **kwargs)


def message_levels(node):
    """The levels of the messages anywhere in a JSON output, in order."""
    if isinstance(node, list):
        return [level for item in node for level in message_levels(item)]
    if not isinstance(node, dict):
        return []
    own = [node["level"]] if node.get("type") == "message" else []
    return own + [level for value in node.values() for level in message_levels(value)]


def files_of(folder):
    """Every file under `folder` with its bytes."""
    folder = Path(folder)
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


class Case(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="vdguard-"))
        self.pkg = self.tmp / "pkg"
        self.pkg.mkdir()
        (self.pkg / "datapackage.json").write_text(json.dumps(PACKAGE, indent=2))
        (self.pkg / "visits.csv").write_text(CSV)
        (self.pkg / "notes.txt").write_text("kept\n")
        self.bare = self.tmp / "bare"
        self.bare.mkdir()
        (self.bare / "data.csv").write_text(CSV)
        self.syntax = self.tmp / "checks.vds"
        self.syntax.write_text(CHECKS + "\n")
        (self.tmp / "link.csv").symlink_to(self.bare / "data.csv")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


class OutputNeverReplacesAnInput(Case):
    def test_every_output_onto_an_input_is_refused(self):
        t = self.tmp
        pkg = str(self.pkg / "datapackage.json")
        bare = str(self.bare / "data.csv")
        cases = [
            # (arguments, the input that would have been overwritten)
            (["--data", bare, "-e", CHECKS, "--json", bare], "bare CSV under --json"),
            (["--data", bare, "-e", CHECKS, "--html", str(t / "link.csv")], "bare CSV through a symbolic link"),
            (["--data", pkg, "-e", CHECKS, "--json", str(self.pkg / "visits.csv")], "package's CSV"),
            (["--data", pkg, "-e", CHECKS, "--html", pkg], "descriptor"),
            (["--data", str(self.pkg), "-e", CHECKS, "--json", str(self.pkg / "." / "datapackage.json")],
             "descriptor, another spelling"),
            (["--data", pkg, "--syntax", str(self.syntax), "--json", str(self.syntax)], "syntax file"),
            (["--data", pkg, "-e", CHECKS, "--save", str(self.pkg)], "--save into the package's folder"),
            (["--data", bare, "-e", CHECKS, "--save", str(self.bare)], "--save into the bare CSV's folder"),
            (["rank", "--data", pkg, "--target", "x", "--xml", str(self.pkg / "visits.csv")], "rank --xml"),
            (["rank", "--data", bare, "--target", "x", "--json", bare], "rank --json"),
            (["rules", "--data", bare, "--json", bare], "rules --json"),
            (["rules", "--data", pkg, "--json", str(self.pkg / "visits.csv")], "rules --json, package's CSV"),
        ]
        for args, what in cases:
            with self.subTest(what):
                before = files_of(t)
                result = run(args + ["--quiet"] if args[0] not in ("rank", "rules") else args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("would overwrite this input file", result.stderr)
                self.assertEqual(files_of(t), before)

    def test_two_outputs_onto_one_file_are_refused(self):
        t = self.tmp
        bare = str(self.bare / "data.csv")
        (t / "old.html").write_text("kept\n")
        cases = [
            (["--data", bare, "-e", CHECKS, "--json", str(t / "out"), "--html", str(t / "out")], "one new file"),
            (["--data", bare, "-e", CHECKS, "--json", str(t / "old.html"), "--html", str(t / "." / "old.html")],
             "one existing file, two spellings"),
            (["rank", "--data", bare, "--target", "x", "--json", str(t / "r"), "--xml", str(t / "r")], "rank"),
        ]
        for args, what in cases:
            with self.subTest(what):
                before = files_of(t)
                result = run(args + ["--quiet"] if args[0] not in ("rank", "rules") else args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("would be written to one file; give each a file of its own", result.stderr)
                self.assertEqual(files_of(t), before)

    def test_describe_never_writes_through_a_link_nor_onto_its_input(self):
        t = self.tmp
        bare = self.bare / "data.csv"
        out = t / "described"
        out.mkdir()
        victim = t / "victim.txt"
        victim.write_text("kept\n")
        # Links where describe writes: onto the input, and onto a file of the user's.
        (out / "data.csv").symlink_to(bare)
        (out / "data.csv.tmp-describe").symlink_to(bare)
        (out / "datapackage.json.tmp-describe").symlink_to(victim)
        before = files_of(t)
        result = run(["describe", "--data", str(bare), "--out", str(out)])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("--out would replace the data file", result.stderr)
        self.assertEqual(files_of(t), before)
        # With the link onto the input gone, describe told to replace what stands there writes its
        # own files and follows no link.
        (out / "data.csv").unlink()
        (out / "datapackage.json").symlink_to(victim)
        result = run(["describe", "--data", str(bare), "--out", str(out), "--force"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(victim.read_text(), "kept\n")
        self.assertEqual(bare.read_text(), CSV)
        self.assertFalse((out / "datapackage.json").is_symlink())
        self.assertEqual(json.loads((out / "datapackage.json").read_text())["resources"][0]["path"], "data.csv")

    def test_saved_package_keeps_what_the_program_does_not_model(self):
        saved = self.tmp / "saved"
        result = run(["--data", str(self.pkg), "-e", CHECKS, "--save", str(saved), "--quiet"])
        self.assertEqual(result.returncode, 0, result.stderr)
        package = json.loads((saved / "datapackage.json").read_text())
        self.assertEqual(package["title"], "Clinic visits")
        self.assertEqual(package["licenses"], [{"name": "CC0-1.0"}])
        self.assertEqual(package["x-owner"], {"team": "data"})
        self.assertEqual(package["resources"][1], {"name": "notes", "path": "notes.txt"})
        resource = package["resources"][0]
        self.assertEqual(resource["description"], "one row per visit")
        self.assertEqual(resource["schema"]["primaryKey"], ["id"])
        fields = {f["name"]: f for f in resource["schema"]["fields"]}
        self.assertEqual(fields["id"]["constraints"], {"required": True})
        self.assertEqual(fields["x"]["description"], "systolic")
        self.assertIn("EmptyCase", fields)


class EveryWriteIsChecked(Case):
    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_failed_write_is_exit_2_with_a_message(self):
        pkg = str(self.pkg)
        cases = [
            # (arguments, standard output goes to /dev/full)
            (["--data", pkg, "-e", CHECKS], True),
            (["--data", pkg, "-e", CHECKS, "--json", "-"], True),
            (["--data", pkg, "-e", CHECKS, "--json", "/dev/full", "--quiet"], False),
            (["--data", pkg, "-e", CHECKS, "--html", "/dev/full", "--quiet"], False),
            (["rank", "--data", pkg, "--target", "x"], True),
            (["rank", "--data", pkg, "--target", "x", "--json", "-"], True),
            (["rank", "--data", pkg, "--target", "x", "--xml", "/dev/full"], False),
            (["rules", "--data", pkg], True),
            (["rules", "--data", pkg, "--json", "-"], True),
            (["rules", "--data", pkg, "--json", "/dev/full"], False),
        ]
        for args, to_stdout in cases:
            with self.subTest(args=args, stdout_full=to_stdout):
                with open("/dev/full" if to_stdout else os.devnull, "w") as out:
                    result = subprocess.run([PROGRAM] + args, stdout=out, stderr=subprocess.PIPE, text=True,
                                            timeout=120)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("cannot write the", result.stderr)
                self.assertIn("No space left on device", result.stderr)
                self.assertTrue(os.path.exists("/dev/full") and not os.path.isfile("/dev/full"))


    def test_a_closed_pipe_ends_the_run_as_it_ends_other_tools(self):
        # `validatedata ... | head -1`: the reader went away, so the run ends on SIGPIPE (141 in a
        # shell) without a message, and no output file is left half written.
        read_end, write_end = os.pipe()
        os.close(read_end)
        json_out = self.tmp / "out.json"
        try:
            result = subprocess.run([PROGRAM, "--data", str(self.pkg), "-e", CHECKS, "--json", str(json_out)],
                                    stdout=write_end, stderr=subprocess.PIPE, text=True, timeout=120)
        finally:
            os.close(write_end)
        self.assertEqual(result.returncode, -signal.SIGPIPE, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertFalse([name for name in os.listdir(self.tmp) if ".tmp-" in name])


class ExitStatusFollowsEachCommand(Case):
    def test_failed_commands_exit_1_and_say_why_on_standard_error(self):
        pkg = str(self.pkg)
        cases = [
            # (command text, quiet, text that standard error must hold)
            ("VALIDATEDATA VARIABLES=nosuch.", True, "error:"),
            ("VALIDATEDATA VARIABLES=nosuch.", False, "error:"),
            # A warning-level message that fails the command still fails the run.
            ("VALIDATEDATA VARIABLES=x y CROSSVARRULES=0.", True, "warning: Invalid custom rule index 0"),
            ("VALIDATEDATA VARIABLES=x y.\nVALIDATEDATA VARIABLES=x y CROSSVARRULES=0.", True,
             "checks.vds:2: warning: Invalid custom rule index"),
        ]
        for text, quiet, said in cases:
            with self.subTest(text=text, quiet=quiet):
                self.syntax.write_text(text + "\n")
                result = run(["--data", pkg, "--syntax", str(self.syntax)] + (["--quiet"] if quiet else []))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(said, result.stderr)
                if quiet:
                    self.assertEqual(result.stdout, "")

    def test_a_failed_command_saves_nothing(self):
        saved = self.tmp / "saved"
        saved.mkdir()
        (saved / "datapackage.json").write_text("{}\n")
        result = run(["--data", str(self.pkg), "-e", "VALIDATEDATA VARIABLES=x y CROSSVARRULES=0.", "--save",
                      str(saved), "--quiet"])
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("a command failed, so no dataset was saved", result.stderr)
        self.assertEqual(files_of(saved), {"datapackage.json": b"{}\n"})

    def test_a_save_that_fails_fails_the_reports_too(self):
        # The reports are written after the save, so a script reading the JSON or the text report
        # is not told "passed" or "saved in" about a dataset that was not saved.
        in_the_way = self.tmp / "in_the_way"
        in_the_way.write_text("a file, not a folder\n")
        report = self.tmp / "report.json"
        result = run(["--data", str(self.pkg), "-e", CHECKS, "--save", str(in_the_way), "--json", str(report)])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("a file of that name is in the way", result.stderr)
        self.assertEqual(in_the_way.read_text(), "a file, not a folder\n")
        doc = json.loads(report.read_text())
        self.assertEqual(doc["summary"]["status"], "failed")
        errors = [item for item in doc["commands"][-1]["items"]
                  if item.get("type") == "message" and item["level"] == "error"]
        self.assertEqual([item["key"] for item in errors], ["the dataset was not saved: ^1..."])
        self.assertNotIn(f"saved in {in_the_way}", result.stdout)

    def test_empty_command_text_and_quoted_input(self):
        pkg = str(self.pkg)
        cases = [
            (["-e", ""], 2, "validatedata: the command text (-e) is empty"),
            (["-e", "  \n "], 2, "validatedata: the command text (-e) is empty"),
            (["--syntax", "EMPTY"], 2, "the syntax file is empty"),
            # Bytes that would not print are shown escaped, never raw.
            (["-e", "VALIDATEDATA VARIABLES=x\x1b[2J."], 2, "unexpected character '\\x1b'"),
        ]
        empty = self.tmp / "empty.vds"
        empty.write_text("")
        for args, status, said in cases:
            with self.subTest(args=args):
                args = [str(empty) if a == "EMPTY" else a for a in args]
                result = run(["--data", pkg] + args + ["--quiet"])
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(said, result.stderr)
                self.assertNotIn("\x1b", result.stderr)
        result = run(["rank", "--data", pkg, "--target", "no\x07such"])
        self.assertEqual(result.returncode, 2)
        self.assertIn("the target variable 'no\\x07such'", result.stderr)


class QuietLeavesErrorsOnly(Case):
    def test_quiet_standard_error_holds_errors_and_the_outputs_keep_the_rest(self):
        # A header a command cannot write is renamed, with a loading note; IDCHECKS without ID warns.
        (self.bare / "data.csv").write_text("first name,x\na,1\nb,2\n")
        out = self.tmp / "out.json"
        args = ["--data", str(self.bare / "data.csv"), "-e",
                "VALIDATEDATA VARIABLES=x /IDCHECKS DUPLICATE.", "--json", str(out)]
        loud = run(args)
        self.assertEqual(loud.returncode, 0, loud.stderr)
        self.assertIn("validatedata: note:", loud.stderr)
        quiet = run(args + ["--quiet"])
        self.assertEqual(quiet.returncode, 0, quiet.stderr)
        self.assertEqual((quiet.stdout, quiet.stderr), ("", ""))
        levels = message_levels(json.loads(out.read_text()))
        self.assertIn("note", levels)
        self.assertIn("warning", levels)
        # An error still reaches it.
        failed = run(["--data", str(self.bare / "data.csv"), "-e", "VALIDATEDATA VARIABLES=nosuch.", "--quiet"])
        self.assertEqual(failed.returncode, 1)
        self.assertIn("error: ", failed.stderr)
        self.assertNotIn("note:", failed.stderr)


# ThreadSanitizer's signal handler only queues a signal that arrives outside a blocking call, and
# a loop of sleeps may never take it from the queue: a Ctrl-C can be lost there, never elsewhere.
UNDER_TSAN = bool(os.environ.get("VALIDATEDATA_TEST_TSAN"))


class ControlBytesOfInputAreEscaped(Case):
    def test_text_report_and_rule_listing_show_control_bytes_escaped(self):
        data = self.tmp / "hostile"
        data.mkdir()
        (data / "data.csv").write_text("g,v\n\x1b]0;PWNED\x07,1\n\x1b]0;PWNED\x07,2\nb,\n")
        (data / "datapackage.json").write_text(json.dumps({"resources": [{
            "name": "c", "path": "data.csv",
            "attributes": {"$VD.CRule": ["Label='\x1b[2Jclear', Expression='v > 1', OutcomeVar=o"]},
            "schema": {"fields": [{"name": "g", "type": "string"},
                                  {"name": "v", "type": "number", "title": "\x1b[31mred"}]}}]}))
        cases = [
            (["--data", str(data), "--split-by", "g", "--ascii"], "the text report"),
            (["rules", "--data", str(data)], "the rule listing"),
        ]
        for args, what in cases:
            with self.subTest(what):
                result = run(args)
                self.assertIn(result.returncode, (0, 1), result.stderr)
                self.assertNotIn("\x1b", result.stdout)
                self.assertNotIn("\x07", result.stdout)
                self.assertIn("\\x1b", result.stdout)


class AnInterruptedReadLeavesNoCopy(Case):
    """Input that can be read only once (a pipe) is copied to a temporary file first: a stop while
    the copy waits for its writer ends the run and removes the copy."""

    @unittest.skipIf(UNDER_TSAN, "ThreadSanitizer may lose the signal")
    def test_a_stop_while_a_pipe_is_read_leaves_no_temporary_file(self):
        cases = [
            # (arguments, the input's name in the message)
            (["--data", "-", "-e", CHECKS, "--quiet"], "<stdin>"),
            (["describe", "--data", "/dev/stdin"], "/dev/stdin"),
            (["rules", "--data", "/dev/stdin"], "/dev/stdin"),
        ]
        for number, (args, shown) in enumerate(cases):
            with self.subTest(args[0]):
                scratch = self.tmp / f"scratch{number}"
                scratch.mkdir()
                process = subprocess.Popen([PROGRAM] + args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=str(scratch)))
                # The writer keeps the pipe open: the copy is made and waits for more.
                process.stdin.write(CSV.encode())
                process.stdin.flush()
                deadline = time.monotonic() + 60
                while not os.listdir(scratch) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertTrue(os.listdir(scratch), "no copy was made")
                process.send_signal(signal.SIGINT)
                # The pipe stays open until the run ends: its end would finish the copy.
                process.wait(timeout=60)
                err = process.stderr.read().decode()
                process.stderr.close()
                process.stdin.close()
                self.assertEqual(process.returncode, 2, err)
                self.assertIn(f"{shown}: the read was stopped", err)
                self.assertEqual(os.listdir(scratch), [])


class SavingIsWholeOrNothing(Case):
    """A save pauses before its final renames while the file named by --hold-save-while exists:
    the tests interrupt it there or start a second save beside it."""

    def start_held_save(self, data, target, hold):
        hold.write_text("")
        return subprocess.Popen([PROGRAM, "--data", str(data), "-e", CHECKS, "--save", str(target), "--quiet",
                                 "--hold-save-while", str(hold)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def wait_for_hold(self, process):
        line = process.stderr.readline()
        self.assertIn("holding the save", line)

    def old_target(self):
        target = self.tmp / "target"
        target.mkdir()
        (target / "datapackage.json").write_text('{"old": true}\n')
        (target / "visits.csv").write_text("old\n")
        return target

    @unittest.skipIf(UNDER_TSAN, "ThreadSanitizer may lose the signal")
    def test_first_interrupt_before_the_rename_saves_nothing(self):
        target = self.old_target()
        before = files_of(target)
        hold = self.tmp / "hold"
        process = self.start_held_save(self.pkg, target, hold)
        self.wait_for_hold(process)
        self.assertTrue(any(".tmp-" in name for name in os.listdir(target)))
        process.send_signal(signal.SIGINT)
        self.assertIn("stop requested", process.stderr.readline())
        hold.unlink()
        err = process.stderr.read()
        process.stderr.close()
        process.wait(timeout=60)
        self.assertEqual(process.returncode, 1, err)
        self.assertIn("stopped; no dataset was saved", err)
        self.assertEqual(files_of(target), before)

    @unittest.skipIf(UNDER_TSAN, "ThreadSanitizer may lose the signal")
    def test_second_interrupt_ends_the_run_and_leaves_no_temporary_file(self):
        target = self.old_target()
        before = files_of(target)
        hold = self.tmp / "hold"
        process = self.start_held_save(self.pkg, target, hold)
        self.wait_for_hold(process)
        process.send_signal(signal.SIGINT)
        self.assertIn("stop requested", process.stderr.readline())
        process.send_signal(signal.SIGINT)
        err = process.stderr.read()
        process.stderr.close()
        process.wait(timeout=60)
        self.assertEqual(process.returncode, 130, err)
        self.assertEqual(files_of(target), before)

    @unittest.skipIf(UNDER_TSAN, "ThreadSanitizer may lose the signal")
    def test_a_stop_signal_during_a_save_leaves_no_temporary_file_nor_a_folder_it_made(self):
        cases = [
            # (signals sent while the save holds, exit status)
            ([signal.SIGTERM], 1),
            ([signal.SIGHUP], 1),
            ([signal.SIGINT], 1),
            ([signal.SIGTERM, signal.SIGTERM], 128 + signal.SIGTERM),
            ([signal.SIGHUP, signal.SIGTERM], 128 + signal.SIGTERM),
            ([signal.SIGINT, signal.SIGINT], 130),
        ]
        for number, (signals, status) in enumerate(cases):
            with self.subTest(signals=[s.name for s in signals]):
                # Two levels made by the run: both go, and the folder above them stays.
                made = self.tmp / f"made{number}"
                target = made / "package"
                hold = self.tmp / f"hold{number}"
                process = self.start_held_save(self.pkg, target, hold)
                self.wait_for_hold(process)
                self.assertTrue(any(".tmp-" in name for name in os.listdir(target)))
                process.send_signal(signals[0])
                self.assertIn("stop requested", process.stderr.readline())
                for later in signals[1:]:
                    process.send_signal(later)
                if len(signals) == 1:
                    hold.unlink()
                err = process.stderr.read()
                process.stderr.close()
                process.wait(timeout=60)
                self.assertEqual(process.returncode, status, err)
                self.assertFalse(made.exists(), os.listdir(made) if made.exists() else None)
                self.assertTrue(self.tmp.is_dir())
                hold.unlink(missing_ok=True)

    def test_two_saves_into_one_folder_take_turns(self):
        target = self.tmp / "target"
        other = self.tmp / "other"
        other.mkdir()
        (other / "visits.csv").write_text("id,x,y\n7,1,1\n8,2,2\n")
        first = self.start_held_save(self.pkg, target, self.tmp / "hold1")
        self.wait_for_hold(first)
        second = self.start_held_save(other / "visits.csv", target, self.tmp / "hold2")
        # The second waits for the folder while the first holds it: it has not reached its hold.
        time.sleep(0.5)
        self.assertIsNone(second.poll())
        (self.tmp / "hold1").unlink()
        self.assertEqual(first.wait(timeout=60), 0)
        package = json.loads((target / "datapackage.json").read_text())
        self.assertEqual(package["title"], "Clinic visits")
        self.assertIn("1,1,2", (target / "visits.csv").read_text())
        self.wait_for_hold(second)
        (self.tmp / "hold2").unlink()
        self.assertEqual(second.wait(timeout=60), 0)
        first.stderr.close()
        second.stderr.close()
        package = json.loads((target / "datapackage.json").read_text())
        self.assertNotIn("title", package)
        self.assertIn("7,1,1", (target / "visits.csv").read_text())
        self.assertFalse([name for name in os.listdir(target) if ".tmp-" in name])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
