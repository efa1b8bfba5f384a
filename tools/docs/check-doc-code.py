#!/usr/bin/env python3
"""Runs the code of the documentation, so that the pages cannot drift from the engine.

    python3 tools/docs/check-doc-code.py VORANT [PAGE.md ...]

Every fenced code block of docs/*.md (the generated docs/reference/ aside) and of README.md is checked by its kind:

- a block marked "text" is not code (a folder tree, console output) and is left alone;
- a block marked "sh" is shell lines: they must parse (bash -n), and every script, program or folder of the
  repository they name (tools/..., games/..., engine/..., docs/..., build/<preset>/...) must exist or be a preset's
  build output;
- every other block is script. A page that starts with the line "<!-- doc-code: in FOLDER -->" keeps its script in
  the .cs files of FOLDER, which tests of their own run (the guide's game, the network pair): each block must
  appear there line for line (indentation and trailing blanks aside). Any other page's blocks run here, each as a
  file of its own and in the page's order, in one headless engine started in a scratch project with its own home
  folder; a block must compile and run, and the run must print no error (a syntax error, an unknown command or
  object, a failed load).

Exits 1 and names each block that fails, by page and line.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FENCE = re.compile(r"^```(\w*)\s*$")
PRINTS = re.compile(r"^\s*echo\(.*\);\s*// prints (.*)$")
MARK = re.compile(r"^<!-- doc-code: in (\S+) -->\s*$")
ERRORS = ("parse error", "Syntax error", "Unknown command", "Unable to find", "Unknown object", "Failed to load",
          "invalid script file", "Missing file", "Could not", "Error:")


def blocks(path):
    """The page's code blocks: (kind, first line number, text)."""
    found, kind, start, lines = [], None, 0, []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = FENCE.match(line.rstrip("\n"))
            if kind is None and m:
                kind, start, lines = m.group(1) or "cs", number + 1, []
            elif kind is not None and line.rstrip() == "```":
                found.append((kind, start, "".join(lines)))
                kind = None
            elif kind is not None:
                lines.append(line)
    if kind is not None:
        found.append(("unclosed", start, ""))
    return found


def page_folder(path):
    with open(path, encoding="utf-8") as f:
        m = MARK.match(f.readline())
    return m.group(1) if m else None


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
    folder = page_folder(path)
    kept = []
    if folder:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith(".cs"):
                with open(os.path.join(ROOT, folder, name), encoding="utf-8") as f:
                    kept.append(normalised(f.read()))
    problems, scripts = [], []
    for kind, line, text in blocks(path):
        if kind == "text":
            continue
        if kind == "unclosed":
            problems.append("%s:%d: the block is not closed" % (page, line))
        elif kind == "sh":
            problems += ["%s:%d: %s" % (page, line, p) for p in check_shell(text)]
        elif kind != "cs":
            problems.append("%s:%d: unknown block kind %r (cs, sh or text)" % (page, line, kind))
        elif folder:
            if not any(contains(k, normalised(text)) for k in kept):
                problems.append("%s:%d: the block is not in the scripts of %s" % (page, line, folder))
        else:
            scripts.append((line, text))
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
