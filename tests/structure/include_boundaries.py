#!/usr/bin/python3
"""Fails, naming file and line, when a host folder includes a folder it may not, or when a
file other than a platform file (*_linux, *_gtk) includes an operating-system or toolkit
header. Usage: include_boundaries.py HOST_DIR"""
import os
import re
import sys

# Each folder may include itself and these. Lower layers first; a folder never reaches up.
ALLOWED = {
    "support": set(),
    "platform": {"support"},
    "config": {"support"},
    "net": {"support"},
    "storage": {"support", "platform", "config"},
    "framework": {"support", "platform"},
    "serve": {"support", "platform", "framework"},
    "customers": {"support", "platform", "config", "storage", "framework"},
    "products": {"support", "platform", "config", "storage", "framework"},
    "documents": {"support", "platform", "config", "storage", "framework"},
    "extraction": {"support", "config", "net", "framework"},
    "rates": {"support", "platform", "net"},
    "update": {"support", "platform", "config", "net"},
    "team": {"support", "platform", "config", "storage", "framework", "customers", "products", "documents"},
    "window": {"support", "platform", "config", "storage", "framework"},
    "backup": {"support", "platform", "config", "storage", "framework", "customers", "products",
               "documents"},
}
TOP = {"app", "."}  # the application and main.cc may include every folder

OS_HEADERS = re.compile(
    r"(gtk|gdk|gdk-pixbuf|glib|gio|gobject|webkit2|JavaScriptCore|libsoup|libsecret|X11|xcb|wayland-\w+|"
    r"sys|linux|netinet|arpa|net)/|"
    r"(windows|winsock2|shlobj|unistd|fcntl|pthread|signal|dirent|pwd|grp|spawn|poll|netdb|dlfcn|"
    r"termios|syslog|sched|semaphore|utime|ftw|glob|link|elf|execinfo|ifaddrs|mntent|"
    r"glib|gio|gtk|gdk)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def platform_file(name):
    stem = os.path.splitext(name)[0]
    return stem.endswith("_linux") or stem.endswith("_gtk") or stem.endswith("_windows")


def folder_of(rel):
    return rel.split("/")[0] if "/" in rel else "."


def check(host):
    problems = []
    folders = {d for d in os.listdir(host) if os.path.isdir(os.path.join(host, d))}
    for unknown in sorted(folders - set(ALLOWED) - TOP):
        problems.append(f"host/{unknown}: a folder without boundary rules")
    for dirpath, _, names in os.walk(host):
        for name in sorted(names):
            if not name.endswith((".cc", ".h")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, host)
            own = folder_of(rel)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quote, target = m.groups()
                    where = f"host/{rel}:{number}"
                    if quote == "<":
                        if OS_HEADERS.match(target) and not platform_file(name):
                            problems.append(f"{where}: <{target}> belongs in a platform file")
                        continue
                    if not os.path.exists(os.path.join(host, target)):
                        problems.append(f'{where}: "{target}" is not a host path (write folder/file.h)')
                        continue
                    theirs = folder_of(target)
                    if own in TOP or theirs == own or theirs in ALLOWED.get(own, set()):
                        continue
                    problems.append(f'{where}: {own}/ may not include "{target}"')
    return problems


if __name__ == "__main__":
    found = check(sys.argv[1])
    for p in found:
        print(p)
    sys.exit(1 if found else 0)
