#!/usr/bin/python3
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "include_boundaries.py")


def run(tree):
    with tempfile.TemporaryDirectory() as host:
        for rel, text in tree.items():
            os.makedirs(os.path.join(host, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(host, rel), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, host], capture_output=True, text=True)
        return done.returncode, done.stdout


BASE = {
    "support/result.h": "#pragma once\n",
    "storage/db.h": '#pragma once\n#include "support/result.h"\n',
    "customers/store.h": '#pragma once\n#include "storage/db.h"\n',
    "app/app.h": '#pragma once\n#include "customers/store.h"\n',
    "main.cc": '#include "app/app.h"\n',
}


class IncludeBoundaries(unittest.TestCase):
    def test_layered_tree_passes(self):
        self.assertEqual(run(BASE), (0, ""))

    def test_violations_name_file_and_line(self):
        cases = [
            ("a lower folder reaching up",
             {"storage/db.cc": '#include "storage/db.h"\n\n#include "customers/store.h"\n'},
             'host/storage/db.cc:3: storage/ may not include "customers/store.h"'),
            ("a feature including another feature",
             {"documents/doc.cc": '#include "customers/store.h"\n'},
             'host/documents/doc.cc:1: documents/ may not include "customers/store.h"'),
            ("an operating-system header outside a platform file",
             {"storage/lock.cc": "#include <string>\n#include <unistd.h>\n"},
             "host/storage/lock.cc:2: <unistd.h> belongs in a platform file"),
            ("a toolkit header outside a platform file",
             {"app/window.cc": "#include <gtk/gtk.h>\n"},
             "host/app/window.cc:1: <gtk/gtk.h> belongs in a platform file"),
            ("a desktop keyring header outside a platform file",
             {"team/keyring.cc": "#include <libsecret/secret.h>\n"},
             "host/team/keyring.cc:1: <libsecret/secret.h> belongs in a platform file"),
            ("an include without its folder",
             {"customers/store.cc": '#include "store.h"\n'},
             'host/customers/store.cc:1: "store.h" is not a host path (write folder/file.h)'),
            ("a folder nobody placed",
             {"misc/thing.h": "#pragma once\n"},
             "host/misc: a folder without boundary rules"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run({**BASE, **extra})
                self.assertEqual(code, 1)
                self.assertIn(expected, out.splitlines())

    def test_platform_files_may_include_system_headers(self):
        tree = {**BASE,
                "platform/files_linux.cc": "#include <sys/stat.h>\n#include <unistd.h>\n",
                "framework/web_view_gtk.cc": "#include <gtk/gtk.h>\n#include <webkit2/webkit2.h>\n",
                "framework/backend_gtk.h": "#include <gtk/gtk.h>\n",
                "team/keyring_linux.cc": "#include <libsecret/secret.h>\n"}
        self.assertEqual(run(tree), (0, ""))


if __name__ == "__main__":
    unittest.main()
