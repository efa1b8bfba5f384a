#!/usr/bin/env python3
"""Runs the code of the documentation, so that the pages cannot drift from the engine.

    python3 tools/docs/check-doc-code.py VORANT [PAGE.md ...]

Every fenced code block of docs/*.md (the generated docs/reference/ aside) and of README.md is checked by its kind:

- a block marked "text" is not code (a folder tree, console output) and is left alone;
- a block marked "sh" is shell lines: they must parse (bash -n), and every script, program or folder of the
  repository they name (tools/..., games/..., engine/..., docs/..., build/<preset>/...) must exist or be a preset's
  build output;
- a block marked "output" claims what a run prints: the lines of the block before it when that is a "sh" block,
  run here in a scratch folder (see run_output), or the run that an HTML comment "<!-- doc-output: net-pair FOLDER
  SIDE -->" just above the block names: the server or client side of the network pair test of FOLDER
  (tools/run-net-pair-test.sh), its harness's own lines left out. The claim must match the whole run, line by
  line: a line "…" stands for any number of lines, "…" within a line for any text;
- every other block is script. A page that starts with the line "<!-- doc-code: in FOLDER [FOLDER ...] -->" keeps its
  script in the .cs files of those folders, which tests of their own run (the guide's game, the network pairs): each
  block must appear in one of them line for line (indentation and trailing blanks aside). Any other page's blocks run here, each as a
  file of its own and in the page's order, in one headless engine started in a scratch project with its own home
  folder; a block must compile and run, and the run must print no error (a syntax error, an unknown command or
  object, a failed load).

Exits 1 and names each block that fails, by page and line.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FENCE = re.compile(r"^```(\w*)\s*$")
PRINTS = re.compile(r"^\s*echo\(.*\);\s*// prints (.*)$")
MARK = re.compile(r"^<!-- doc-code: in (\S+(?: \S+)*) -->\s*$")
OUTPUT_SOURCE = re.compile(r"^<!-- doc-output: (.+?) -->\s*$")
ELLIPSIS = "\u2026"
ERRORS = ("parse error", "Syntax error", "Unknown command", "Unable to find", "Unknown object", "Failed to load",
          "invalid script file", "Missing file", "Could not", "Error:")


def blocks(path, with_notes=False):
    """The page's code blocks: (kind, first line number, text), and with_notes the "doc-output" comment standing
    on the line just above the block's fence (None when there is none)."""
    found, kind, start, lines, previous, note = [], None, 0, [], "", None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = FENCE.match(line.rstrip("\n"))
            if kind is None and m:
                kind, start, lines = m.group(1) or "cs", number + 1, []
                source = OUTPUT_SOURCE.match(previous)
                note = source.group(1) if source else None
            elif kind is not None and line.rstrip() == "```":
                found.append((kind, start, "".join(lines), note))
                kind = None
            elif kind is not None:
                lines.append(line)
            previous = line.rstrip("\n")
    if kind is not None:
        found.append(("unclosed", start, "", None))
    return found if with_notes else [b[:3] for b in found]


def page_folders(path):
    with open(path, encoding="utf-8") as f:
        m = MARK.match(f.readline())
    return m.group(1).split() if m else []


def normalised(text):
    return [line.strip() for line in text.splitlines() if line.strip()]


def contains(haystack, needle):
    """Whether the lines of needle stand one after another in haystack."""
    if not needle:
        return True
    for i in range(len(haystack) - len(needle) + 1):
        if haystack[i:i + len(needle)] == needle:
            return True
    return False


def presets():
    with open(os.path.join(ROOT, "CMakePresets.json"), encoding="utf-8") as f:
        return {p["name"] for p in json.load(f)["configurePresets"]}


def check_shell(text):
    """Problems of a shell block: a parse error or a named part of the repository that is missing."""
    problems = []
    parsed = subprocess.run(["bash", "-n"], input=text, text=True, capture_output=True)
    if parsed.returncode != 0:
        problems.append("does not parse: " + parsed.stderr.strip())
    known = presets() | {"release-warnings"}
    for line in text.splitlines():
        line = line.split("#", 1)[0]
        try:
            words = shlex.split(line)
        except ValueError as e:
            problems.append("cannot split %r: %s" % (line, e))
            continue
        for word in words:
            word = word.split("=", 1)[-1]
            top = word.split("/", 1)[0]
            if top == "build":
                parts = word.split("/")
                if len(parts) < 2 or parts[1] not in known:
                    problems.append("%s: no preset builds there" % word)
            elif top in ("tools", "games", "engine", "docs") and "/" in word and "*" not in word:
                if not os.path.exists(os.path.join(ROOT, word)):
                    problems.append("%s does not exist" % word)
    return problems


def claim_matches(claim, output):
    """Whether the claimed lines match the printed ones from first to last (trailing blanks aside): a claimed line
    "…" matches any number of lines, and "…" within a line any text."""
    want = [line.rstrip() for line in claim.splitlines()]
    got = [line.rstrip() for line in output.splitlines()]
    patterns = [None if w == ELLIPSIS else re.compile("".join(".*" if part == ELLIPSIS else re.escape(part)
                                                              for part in re.split("(" + ELLIPSIS + ")", w)) + "$")
                for w in want]
    # reach[j]: the claim's lines so far can match exactly the first j printed lines.
    reach = [True] + [False] * len(got)
    for pattern in patterns:
        if pattern is None:
            first = reach.index(True) if True in reach else len(got) + 1
            reach = [j >= first for j in range(len(got) + 1)]
        else:
            reach = [False] + [reach[j] and bool(pattern.match(got[j])) for j in range(len(got))]
    return reach[len(got)]


def scratch_env(home):
    return dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"), VORANT_HEADLESS="1",
                ALSOFT_DRIVERS="null", SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))


def run_output(vorant, text, work):
    """Runs a shell block whose output a page claims, as a reader would from the top of the repository, but in the
    page's scratch folder work (one for all the page's blocks, in the page's order) with a home folder of its own:
    build/<preset>/vorant is the engine under test, tools/ is the repository's (only CHEAP_TOOLS may run), and
    every games/<name> folder the block names is a copy, so that nothing is written into the repository. Returns
    the problems and what the run printed."""
    tools = set(re.findall(r"(?:^|[\s;&|(])(tools/\S+)", text))
    if tools - CHEAP_TOOLS:
        return ["a block whose output is claimed runs the engine, plain shell and %s only, not %s"
                % (", ".join(sorted(CHEAP_TOOLS)), ", ".join(sorted(tools - CHEAP_TOOLS)))], ""
    home = os.path.join(work, ".home")
    os.makedirs(home, exist_ok=True)
    for name in sorted(set(re.findall(r"\bgames/([\w.-]+)", text))):
        if os.path.isdir(os.path.join(ROOT, "games", name)) and not os.path.exists(os.path.join(work, "games", name)):
            shutil.copytree(os.path.join(ROOT, "games", name), os.path.join(work, "games", name))
    script = re.sub(r"\bbuild/[\w-]+/vorant\b", lambda m: shlex.quote(vorant), text)
    script = re.sub(r"(?<![\w/])tools/", lambda m: shlex.quote(os.path.join(ROOT, "tools")) + "/", script)
    try:
        done = subprocess.run(["bash", "-c", script], cwd=work, env=scratch_env(home), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, errors="replace", timeout=60)
    except subprocess.TimeoutExpired:
        return ["the block did not finish in 60 s"], ""
    return [], done.stdout + done.stderr


PAIR_RUNS = {}
# The repository's programs that a block with claimed output may run: quick ones, which build nothing.
CHEAP_TOOLS = {"tools/run-script-test.sh"}


def run_pair_side(vorant, folder, side):
    """What one side of a network pair test prints, without the lines of the test's own harness (its check
    script, the port file and the result line), which a reader's run of the page's code does not have."""
    if folder not in PAIR_RUNS:
        done = subprocess.run([os.path.join(ROOT, "tools", "run-net-pair-test.sh"), vorant, os.path.join(ROOT, folder)],
                              env=scratch_env(tempfile.gettempdir()), stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, errors="replace", timeout=300)
        sides, current = {}, None
        for line in (done.stdout + done.stderr).splitlines():
            m = re.match(r"==== (server|client)$", line)
            if m:
                current = sides.setdefault(m.group(1), [])
            elif current is not None and not re.search(r"/harness/check\.cs|/port\.cs|^\d+ passed, \d+ failed$", line):
                current.append(line)
        PAIR_RUNS[folder] = (done.returncode, sides)
    status, sides = PAIR_RUNS[folder]
    if status != 0:
        return ["the network pair test of %s fails" % folder], "\n".join(sides.get(side, []))
    return [], "\n".join(sides.get(side, []))


def check_output(vorant, page, line, claim, before, note, work):
    """Problems of an output block: its run, named by the comment above it or the shell block before it."""
    if note:
        words = note.split()
        if len(words) != 3 or words[0] != "net-pair" or words[2] not in ("server", "client"):
            return ["%s:%d: unknown output source %r" % (page, line, note)]
        problems, output = run_pair_side(vorant, words[1], words[2])
    elif before and before[0] == "sh":
        problems, output = run_output(vorant, before[2], work)
    else:
        return ["%s:%d: an output block follows a sh block or names its run" % (page, line)]
    problems = ["%s:%d: %s" % (page, line, p) for p in problems]
    if not problems and not claim_matches(claim, output):
        problems.append("%s:%d: the run does not print what the page claims; it printed:\n%s" % (page, line, output))
    return problems


def run_scripts(vorant, page, script_blocks):
    """Runs the page's script blocks in one engine; returns the problems, each naming its block's line."""
    problems = []
    with tempfile.TemporaryDirectory() as work:
        project = os.path.join(work, "project")
        home = os.path.join(work, "home")
        os.makedirs(project)
        os.makedirs(home)
        # A block may end the way a game or a test does, with quit(): here that only says so, and the next runs.
        runner = ["// The code blocks of %s, each run from a file of its own." % page,
                  'package DocBlocks { function quit() { echo("== the block asked to quit"); } };',
                  "activatePackage(DocBlocks);"]
        for index, (line, text) in enumerate(script_blocks):
            name = "block%d.cs" % index
            with open(os.path.join(project, name), "w", encoding="utf-8") as f:
                f.write(text)
            runner.append('echo("== block at line %d");' % line)
            runner.append('if (!exec("%s")) echo("== block at line %d did not compile");' % (name, line))
        runner.append('echo("== end of the blocks");')
        runner.append("deactivatePackage(DocBlocks);")
        runner.append("function onExit() { }")
        runner.append("quit();")
        with open(os.path.join(project, "main.cs"), "w", encoding="utf-8") as f:
            f.write("\n".join(runner) + "\n")
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"), VORANT_HEADLESS="1",
                   ALSOFT_DRIVERS="null", SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
        try:
            done = subprocess.run([vorant, "-project", project], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, errors="replace", timeout=120)
        except subprocess.TimeoutExpired:
            return ["%s: the blocks did not finish in 120 s" % page]
        output = done.stdout + done.stderr
        if done.returncode != 0:
            problems.append("%s: the engine exited with %d" % (page, done.returncode))
        if "== end of the blocks" not in output:
            problems.append("%s: the blocks did not all run" % page)
        expected = {line: [m.group(1).strip() for m in map(PRINTS.match, text.splitlines()) if m]
                    for line, text in script_blocks}
        printed = {line: [] for line, _ in script_blocks}
        current = None
        for out in output.splitlines():
            if out == "== end of the blocks":
                current = None
                continue
            m = re.match(r"== block at line (\d+)( did not compile)?$", out)
            if m:
                current = int(m.group(1))
                if m.group(2):
                    problems.append("%s:%d: the block does not compile" % (page, current))
                continue
            if current is not None:
                printed[current].append(out.strip())
                if any(e in out for e in ERRORS):
                    problems.append("%s:%d: %s" % (page, current, out.strip()))
        for line, wanted in expected.items():
            got = printed[line]
            for text in wanted:
                if text not in got:
                    problems.append("%s:%d: the block should print %r" % (page, line, text))
                else:
                    got = got[got.index(text) + 1:]
        if problems:
            problems.append("the run printed:\n" + output)
    return problems


def check_page(vorant, path):
    page = os.path.relpath(path, ROOT)
    folders = page_folders(path)
    kept = []
    for folder in folders:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith(".cs"):
                with open(os.path.join(ROOT, folder, name), encoding="utf-8") as f:
                    kept.append(normalised(f.read()))
    problems, scripts = [], []
    before = None
    work = tempfile.TemporaryDirectory()
    for kind, line, text, note in blocks(path, with_notes=True):
        previous, before = before, (kind, line, text)
        if kind == "output":
            problems += check_output(vorant, page, line, text, previous, note, work.name)
            continue
        if kind == "text":
            continue
        if kind == "unclosed":
            problems.append("%s:%d: the block is not closed" % (page, line))
        elif kind == "sh":
            problems += ["%s:%d: %s" % (page, line, p) for p in check_shell(text)]
        elif kind != "cs":
            problems.append("%s:%d: unknown block kind %r (cs, sh, text or output)" % (page, line, kind))
        elif folders:
            if not any(contains(k, normalised(text)) for k in kept):
                problems.append("%s:%d: the block is not in the scripts of %s" % (page, line, " or ".join(folders)))
        else:
            scripts.append((line, text))
    work.cleanup()
    if scripts:
        problems += run_scripts(vorant, page, scripts)
    return problems, len(blocks(path))


def main(argv):
    if not argv:
        sys.exit(__doc__)
    vorant = os.path.abspath(argv[0])
    pages = [os.path.abspath(p) for p in argv[1:]]
    if not pages:
        docs = os.path.join(ROOT, "docs")
        pages = [os.path.join(docs, n) for n in sorted(os.listdir(docs)) if n.endswith(".md")]
        pages.append(os.path.join(ROOT, "README.md"))
    failed = 0
    for path in pages:
        problems, count = check_page(vorant, path)
        for p in problems:
            print(p)
        failed += len(problems) > 0
        print("%s: %d blocks, %s" % (os.path.relpath(path, ROOT), count, "failed" if problems else "all ran"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
