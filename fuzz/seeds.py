#!/usr/bin/env python3
"""Writes the starting corpora of the fuzz targets, drawn from the rows of the whole-program
and flag test tables, into fuzz/seeds/<target>/ (git-ignored). The committed corpora under
fuzz/corpus/ are these seeds merged with what long fuzzing found, minimized with -merge=1;
see README.md."""
import hashlib
import pathlib

# Argument lists of the whole-program table rows, and of a few edges of the flag syntax.
ARGS = [
    [], ["version"], ["version", "a", "b"], ["", "version"], ["foo"], ["foo", "--help"],
    ["foo", "version"], [" "], ["\xff"], ["versio"], ["VERSION"], ["ver"], ["versionxxx"],
    ["hlep"], ["--help", "foo", "bar"], ["--", "version"], ["-", "version"], ["--help=false"],
    ["-h=F"], ["--help", "--help=false"], ["--bogus"], ["--version"], ["--he"], ["--HELP"],
    ["--bogus", "--help"], ["--help", "--bogus"], ["-v"], ["-x=1"], ["-help"], ["-h="],
    ["-\xc3\xa9"], ["-\x01"], ["---x"], ["--=x"], ["--help=yes"], ["--help="], ["--help=a\tb"],
    ["version", "--bogus"], ["-h"], ["--help"], ["help"], ["--help", "version"], ["-hh"],
    ["-h=t"], ["version", "--help"], ["version", "-h", "extra"], ["help", "version"],
    ["help", "version", "extra"], ["help", "help"], ["help", "-h"], ["help", "version", "-h"],
    ["help", "bogus"], ["help", "bogus", "other"], ["help", "a`b"], ["help", "__complete"],
    ["completion"], ["completion", "foo"], ["completion", "-h"], ["help", "completion"],
    ["help", "completion", "bogus"], ["help", "completion", "bash"], ["completion", "bash", "-h"],
    ["completion", "bash", "x", "--help"], ["completion", "zsh", "--help"],
    ["completion", "fish", "-h"], ["completion", "powershell", "-h"], ["completion", "bash", "x"],
    ["completion", "bash", "--no-descriptions=2"], ["completion", "bash", "-n"],
    ["completion", "bash", "--no-descriptions"], ["--no-descriptions"], ["completoin"], ["comp"],
    ["completion", "bash"], ["completion", "zsh"], ["completion", "fish"],
    ["completion", "powershell", "--no-descriptions"], ["-test.v"], ["-htest.v"], ["-xtest."],
    ["--test.v"], ["version", "a", "--", "-h", "--"], ["-x", "1", "version"], ["-x", "version"],
    ["--x=1", "version"], ["completion", "bsh"],
]
# Completion requests: the words after the request command's name.
REQUESTS = [
    [""], ["v"], ["V"], ["x"], ["-"], ["--h"], ["-h"], ["--help", ""], ["--help=false", ""],
    ["version", "-h", ""], ["version", ""], ["version", "-"], ["completion", ""],
    ["completion", "p"], ["completion", "bash", ""], ["completion", "bash", "-"],
    ["completion", "zsh", "--no-descriptions", "--"], ["help", ""], ["help", "completion", "b"],
    ["help", "version", ""], ["help", "foo", ""], ["--", ""], ["--", "-"], ["--help="], ["-h="],
    ["__"], ["foo", ""], ["foo", "bar", ""], ["version", "--foo="], ["version", "-abc=x"],
    ["version", "--foo", ""], ["completion", "bash", "--no-descriptions=x", ""],
    ["version", "--", "--foo="], ["--help"],
]
# Argument lists over the value-flags target's flags: counts, negation and each flag group.
VALUE_ARGS = [
    ["-p", "1", "-o", "a"], ["--port=0", "-j"], ["-vvv", "-j", "--ratio", "1"],
    ["--verbose=3", "-v", "-j", "-p1"], ["--no-ack", "-j", "-p", "2"], ["--no-ack=1"],
    ["--ack", "--no-ack", "--json", "-r1"], ["-j", "-t", "-p1"], ["-n", "x", "-p1", "-j"],
    ["-n", "x", "-l", "b", "-v", "-j", "-p", "1", "-r", "2"], ["-p", "1", "-r", "2", "-j"],
    ["-ja", "-p1"], ["--verbose=-1"], ["-v=x"], ["--no-"],
]
TEXTS = [
    "", "abc", 'a"b\\c', "tab\t\x01", "\xff", "\xc2\xa0", "\xc3\xa9", "\xc3\x89COLE", "VERSION",
    " \tname\tdesc \xe3\x80\x80", "\xed\xa0\x80", "\xe0\x80\xaf", "\xf4\x90\x80\x80",
    "\xf0\x9f\x98\x80", "a`b", "\xef\xbb\xbf", "\x7f", "\xe2\x80\xa8", "bogus\x00other",
]

# TZ values of the local-time tests, and the installed zone files they read (those present).
RULES = [
    "UTC0", "JST-9", "EST5EDT6,M3.2.0,M11.1.0", "<+0330>-3:30", "AEST-10AEDT,M10.1.0,M4.1.0/3",
    "IST-2IDT,M3.4.4/26,M10.5.0", "NZST-12NZDT,M9.5.0,M4.1.0/3", "XXX3YYY,J60/1,J300",
    "ABC-5DEF,100/3,250", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
    "FOO+1:30BAR+0:30,M3.5.0/1:30:15,M10.5.0", "ABC-1DEF,M3.5.0/30,M10.5.0/-3", "ZZZ+25:99:99",
    "ABC", "Nowhere/City", "CET-1CEST,M3.5.0,M10.5.0/3", "AAA1BBB,M3.5.0,M", "AAA1BBB,M",
    "EST5EDT", "EST5EDT,", "EST+ 5", "EST5EDT,M+3.2.0,M11.1.0/2:00:00,extra",
]
ZONE_FILES = [
    "UTC", "Europe/Paris", "America/New_York", "Australia/Sydney", "Asia/Kolkata",
    "America/Sao_Paulo", "Pacific/Chatham", "Africa/Casablanca", "Europe/Dublin", "America/Nuuk",
    "America/Santiago", "Asia/Jerusalem", "Antarctica/Troll", "Pacific/Kiritimati", "Etc/GMT+5",
    "right/UTC", "right/Europe/London", "Asia/Tokyo",
]


def encode(text):
    # Texts are written as the byte values of their characters (all below 256 here).
    return bytes(ord(c) for c in text)


def joined(args):
    return b"\0".join(encode(a) for a in args)


def write(target, blobs):
    folder = pathlib.Path(__file__).parent / "seeds" / target
    folder.mkdir(parents=True, exist_ok=True)
    for blob in blobs:
        (folder / hashlib.sha1(blob).hexdigest()).write_bytes(blob)


def main():
    argv = [joined(a) for a in ARGS]
    requests = [joined(["__complete"] + r) for r in REQUESTS]
    requests += [joined(["__completeNoDesc"] + r) for r in REQUESTS[:6]]
    write("text", [encode(t) for t in TEXTS])
    write("flags", argv)
    write("value_flags", [joined(a) for a in VALUE_ARGS])
    # The first byte of a lookup input chooses the commands that hold the help flag; of a run
    # input, the environment and the streams (2: a scratch debug file).
    write("lookup", [bytes([0]) + a for a in argv] + [bytes([7]) + a for a in argv[:20]])
    write("run", [bytes([0]) + a for a in argv + requests] +
          [bytes([2]) + r for r in requests] + [bytes([5]) + requests[26]] +
          [bytes([32]) + a for a in argv[:40]] + [bytes([64]) + joined(["help", "bogus"])])
    zones = [encode(r) for r in RULES]
    for name in ZONE_FILES:
        path = pathlib.Path("/usr/share/zoneinfo") / name
        if path.is_file():
            zones.append(path.read_bytes())
    write("zone", zones)


if __name__ == "__main__":
    main()
