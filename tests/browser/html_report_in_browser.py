#!/usr/bin/env python3
"""Opens the HTML report of the example collections in headless Chromium and
checks the page the browser built against the JSON report of the same run.

  html_report_in_browser.py BINARY SHOT_DIR
  html_report_in_browser.py --load PAGE      (prints how long PAGE takes to load)

Three runs, each with --format=json and --html: in a copy of examples/ the
default check of new.txt (pairs and the overlap of new.txt with the folder's
files) and -C (groups of the folder), and --near on the levels of an end-to-end
case with near copies. For each, the DOM Chromium dumps after the page's
script ran must hold one class="pair" element per listed JSON match, in order,
with its data-path, data-number, data-match-path, data-match-number and
data-mark and the rows of its two levels; one class="group" per JSON group with
its data-size and the rows of each member; one class="near" per JSON near record
with its files, numbers and data-distance, the level's differing squares framed; one
class="overlap" row per JSON overlap record with its files, data-shared and the
"shared/levels" figures of both files in its text. The first pictures must be
drawn (svg.pic), and the page as written (what shows with script off) must
hold every level as its rows.
The page must load in under 3 seconds (from the start of the navigation to the
end of the load event, as a copy of the page with a timing script added logs it),
and a screenshot of the first run's page is saved in SHOT_DIR.

Chromium is Debian's `chromium`. When it is missing, the test installs it with
apt-get when run as root; otherwise it is skipped (exit 77) with a message
naming the package, unless SOKOTWIN_BROWSER_REQUIRED is set (CI), which makes a
missing browser a failure. The network is closed: the browser runs with a fresh
profile and every background service off.
"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import re
import tempfile

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "examples")
# Levels with near copies (the examples have none).
NEAR_FIXTURE = os.path.join(os.path.dirname(HERE), "e2e",
                            "near_copies_of_folder_levels_and_of_earlier_levels", "in")
PACKAGE = "chromium"
LOAD_LIMIT = 3.0


def find_browser():
    path = shutil.which("chromium")
    if path or os.geteuid() != 0 or not shutil.which("apt-get"):
        return path
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    install = ["apt-get", "install", "-y", PACKAGE]
    if subprocess.run(install, env=env).returncode != 0:
        subprocess.run(["apt-get", "update"], env=env)
        subprocess.run(install, env=env)
    return shutil.which("chromium")


def browser_command(browser, profile, *extra):
    args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # the sandbox refuses to run as root
    return args + list(extra)


def run_browser(browser, work, *extra):
    """Standard output of one browser run with a fresh profile."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    done = subprocess.run(browser_command(browser, profile, *extra), capture_output=True,
                          timeout=90)
    shutil.rmtree(profile, ignore_errors=True)
    if done.returncode != 0:
        sys.exit("chromium failed (%d): %s" % (done.returncode, done.stderr.decode()[-2000:]))
    return done.stdout.decode("utf-8")


class Page(html.parser.HTMLParser):
    """The elements the checks read: pairs, groups, overlap rows, pictures, rows."""

    def __init__(self):
        super().__init__()
        self.pairs, self.groups, self.overlaps, self.near = [], [], [], []
        self.pictures = 0
        self.rows = []  # text of each pre.rows
        self._open = []  # (tag, sink list or None) of the open elements
        self._text = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag == "svg" and "pic" in classes:
            self.pictures += 1
        target = None
        if "pair" in classes or "group" in classes or "near" in classes:
            a["levels"] = 0
            a["changes"] = []
            kind = self.pairs if "pair" in classes else self.groups
            (self.near if "near" in classes else kind).append(a)
            target = ("drawn", a)
        if "overlap" in classes:
            a["text"] = ""
            self.overlaps.append(a)
            target = a
        if tag == "pre" and "rows" in classes:
            self.rows.append("")
            target = "rows"
            for _, open_target in self._open:
                if isinstance(open_target, tuple):
                    open_target[1]["levels"] += 1
                    open_target[1]["changes"].append(a.get("data-changes", ""))
        self._open.append((tag, target))

    def handle_endtag(self, tag):
        while self._open:
            open_tag, _ = self._open.pop()
            if open_tag == tag:
                break

    def handle_data(self, data):
        for _, target in self._open:
            if target == "rows":
                self.rows[-1] += data
            elif isinstance(target, dict):
                target["text"] += data


def parse(text):
    page = Page()
    page.feed(text)
    return page


def json_objects(stdout):
    return [json.loads(line) for line in stdout.splitlines() if line.strip()]


def check(condition, message):
    if not condition:
        sys.exit("FAIL: " + message)


def figure(number):
    return format(number, ",")


def check_run(browser, work, name, args, source=EXAMPLES):
    """Runs the binary, checks the page's DOM against its JSON; returns the page's path."""
    folder = os.path.join(work, name)
    shutil.copytree(source, folder)
    page_path = os.path.join(work, name + ".html")
    done = subprocess.run([BINARY, "--format=json", "--html=" + page_path] + args, cwd=folder,
                          capture_output=True)
    check(done.returncode == 0, "%s: status %d: %s" % (name, done.returncode, done.stderr))
    objects = json_objects(done.stdout.decode("utf-8"))
    dom = run_browser(browser, work, "--dump-dom", "file://" + page_path)
    page = parse(dom)

    expected_pairs = [(o["path"], str(o["number"]), m["path"], str(m["number"]), m["mark"])
                      for o in objects if o["type"] == "level" for m in o["matches"]
                      if m["listed"]]
    found_pairs = [(p.get("data-path"), p.get("data-number"), p.get("data-match-path"),
                    p.get("data-match-number"), p.get("data-mark")) for p in page.pairs]
    check(found_pairs == expected_pairs,
          "%s: pairs differ:\n DOM  %s\n JSON %s" % (name, found_pairs, expected_pairs))

    check(all(p["levels"] == 2 for p in page.pairs),
          "%s: a pair without its two levels drawn: %s" % (name, page.pairs))
    check(all(str(g["levels"]) == g.get("data-size") for g in page.groups),
          "%s: a group without each of its levels drawn: %s" % (name, page.groups))

    near = [o for o in objects if o["type"] == "near"]
    found_near = [(n.get("data-path"), n.get("data-number"), n.get("data-match-path"),
                   n.get("data-match-number"), n.get("data-distance")) for n in page.near]
    expected_near = [(o["path"], str(o["number"]), o["match"]["path"], str(o["match"]["number"]),
                      str(o["distance"])) for o in near]
    check(found_near == expected_near,
          "%s: near pairs differ:\n DOM  %s\n JSON %s" % (name, found_near, expected_near))
    for n, o in zip(page.near, near):
        # The level's own squares that differ are framed: rows and columns from 0.
        framed = sorted(n["changes"][0].split()) if n["levels"] == 2 else None
        changed = sorted("%d.%d" % (c["row"] - 1, c["column"] - 1) for c in o["changes"]
                         if c["row"] >= 1 and c["column"] >= 1)
        check(framed == changed, "%s: near pair %s frames %s, JSON changes %s"
              % (name, found_near, framed, changed))

    expected_groups = [str(len(o["members"])) for o in objects if o["type"] == "group"]
    found_groups = [g.get("data-size") for g in page.groups]
    check(found_groups == expected_groups,
          "%s: groups differ: DOM %s, JSON %s" % (name, found_groups, expected_groups))

    overlaps = [o for o in objects if o["type"] == "overlap"]
    check(len(page.overlaps) == len(overlaps),
          "%s: %d overlap rows, JSON has %d" % (name, len(page.overlaps), len(overlaps)))
    for row, o in zip(page.overlaps, overlaps):
        check((row.get("data-path"), row.get("data-other-path"), row.get("data-shared")) ==
              (o["path"], o["other_path"], str(o["shared"])),
              "%s: overlap row %s against %s" % (name, row, o))
        for part in ("%s/%s" % (figure(o["shared"]), figure(o["levels"])),
                     "%s/%s" % (figure(o["other_shared"]), figure(o["other_levels"]))):
            check(part in row["text"], "%s: overlap row without %s: %r" % (name, part, row["text"]))

    drawn_levels = 2 * len(expected_pairs) + sum(int(s) for s in expected_groups)
    check(page.pictures >= min(drawn_levels, 24),
          "%s: %d pictures drawn of %d levels" % (name, page.pictures, drawn_levels))

    # Without script the page is its file as written (the browser's dump
    # needs script itself): every level is there as its rows.
    with open(page_path, encoding="utf-8") as f:
        written = f.read()
    still = parse(written)
    # Self-contained: nothing is fetched (links and shapes point into the page).
    outside = re.findall(r'\b(?:src|href)\s*=\s*"(?!#)[^"]*"|url\((?!#)[^)]*\)|@import', written)
    check(not outside, "%s: the page refers outside itself: %s" % (name, outside[:5]))
    check(still.pictures == 0 and len(still.rows) == len(page.rows) and
          all(r.strip() for r in still.rows),
          "%s: without script the rows of every level must show" % name)
    return page_path


TIMING = ('<script>addEventListener("load",function(){setTimeout(function(){'
          'var t=performance.getEntriesByType("navigation")[0];'
          'console.log("PAGE LOADED "+t.loadEventEnd);},0);});</script>')


def load_seconds(browser, work, page_path):
    """Seconds from the start of the navigation to the end of the page's load event."""
    timed = os.path.join(work, "timed-" + os.path.basename(page_path))
    with open(page_path, encoding="utf-8") as f:
        text = f.read()
    with open(timed, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", TIMING + "</body>"))
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    done = subprocess.run(browser_command(browser, profile, "--enable-logging=stderr", "--v=0",
                                          "--dump-dom",
                                          "file://" + timed),
                          capture_output=True, timeout=120)
    shutil.rmtree(profile, ignore_errors=True)
    os.remove(timed)
    found = re.search(rb"PAGE LOADED ([0-9.]+)", done.stderr)
    check(found is not None, "the timing script logged nothing: %s" % done.stderr[-2000:])
    return float(found.group(1)) / 1000


def main():
    global BINARY
    if sys.argv[1] == "--load":
        browser = find_browser()
        check(browser is not None, "no chromium")
        work = tempfile.mkdtemp(prefix="sokotwin-browser-")
        try:
            print("%.2f s" % load_seconds(browser, work, os.path.abspath(sys.argv[2])))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return 0
    BINARY = os.path.abspath(sys.argv[1])
    shot_dir = os.path.abspath(sys.argv[2])
    browser = find_browser()
    if browser is None:
        message = ("the browser test needs Debian's %s package: sudo apt-get install %s"
                   % (PACKAGE, PACKAGE))
        if os.environ.get("SOKOTWIN_BROWSER_REQUIRED"):
            sys.exit("FAIL: " + message)
        print("SKIPPED: " + message)
        return SKIP
    work = tempfile.mkdtemp(prefix="sokotwin-browser-")
    try:
        page_path = check_run(browser, work, "pairs", ["new.txt"])
        check_run(browser, work, "groups", ["-C"])
        check_run(browser, work, "near", ["-cCollections", "--near", "new.txt"], NEAR_FIXTURE)
        load = load_seconds(browser, work, page_path)
        print("page loaded in %.2f s" % load)
        check(load < LOAD_LIMIT, "the page took %.2f s to load" % load)
        os.makedirs(shot_dir, exist_ok=True)
        shot = os.path.join(shot_dir, "html_report.png")
        if os.path.exists(shot):
            os.remove(shot)
        run_browser(browser, work, "--hide-scrollbars", "--window-size=1200,1800",
                    "--screenshot=" + shot, "file://" + page_path)
        check(os.path.getsize(shot) > 10000, "the screenshot is too small")
        print("screenshot: " + shot)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
