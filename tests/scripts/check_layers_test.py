"""scripts/check-layers on small trees: what it reports, what it lets pass, how --write keeps reasons."""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layers')

ORDER = """\
# Layers

```layers
platform
foundation
model calc
app
```
"""


class LayerTree(unittest.TestCase):
    """A small tree of src/ folders in the order above."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.write('docs/ARCHITECTURE.md', ORDER)
        for folder in ('platform', 'foundation', 'model', 'calc', 'app'):
            os.makedirs(os.path.join(self.root, 'src', folder))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(textwrap.dedent(text))

    def read(self, rel):
        with open(os.path.join(self.root, rel), encoding='utf-8') as f:
            return f.read()

    def run_check(self, *args):
        r = subprocess.run([sys.executable, SCRIPT, '--root', self.root, *args],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


class CheckLayers(LayerTree):
    def test_upward_include_is_reported_with_file_and_line(self):
        self.write('src/foundation/Box.cpp', '#include "foundation/Box.h"\n\n#include "app/Shell.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('src/foundation/Box.cpp:3: includes app/Shell.h: foundation -> app goes upward', out)

    def test_downward_same_folder_same_layer_and_other_includes_pass(self):
        self.write('src/app/Shell.cpp', '''\
            #include "app/Shell.h"
            #include "model/Net.h"
            #include "platform/rtl/Str.h"
            #include "Local.h"
            #include <vector>
            // #include "app/Other.h"
            ''')
        self.write('src/model/Net.cpp', '#include "calc/Run.h"\n#include "foundation/Box.h"\n')
        self.write('src/calc/Run.cpp', '  #  include "model/Net.h"\n#include "platform/gui/Forms.h"\n')
        self.write('src/platform/Io.cpp', '#include "platform/Io.h"\n#include "unknown/Thing.h"\n')
        self.assertEqual(self.run_check(), (0, ''))

    def test_allowed_upward_include_passes_and_a_new_one_beside_it_fails(self):
        self.write('src/foundation/Box.cpp', '#include "app/Shell.h"\n')
        self.write('scripts/layers-allow.txt', '''\
            # comment
            [foundation -> app] the message box uses the shell's buttons
            src/foundation/Box.cpp app/Shell.h
            ''')
        self.assertEqual(self.run_check(), (0, ''))
        self.write('src/foundation/Lines.h', '#pragma once\n#include "model/Net.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('src/foundation/Lines.h:2: includes model/Net.h', out)
        self.assertNotIn('Box.cpp', out)

    def test_stale_line_is_reported_with_the_line_to_delete(self):
        self.write('src/foundation/Box.cpp', '#include "foundation/Box.h"\n')
        self.write('scripts/layers-allow.txt', '''\
            [foundation -> app] the message box uses the shell's buttons

            src/foundation/Box.cpp app/Shell.h
            ''')
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('scripts/layers-allow.txt:3: gone, delete the line "src/foundation/Box.cpp app/Shell.h"', out)

    def test_group_without_reason_fails(self):
        self.write('src/foundation/Box.cpp', '#include "app/Shell.h"\n')
        self.write('scripts/layers-allow.txt', '[foundation -> app]\nsrc/foundation/Box.cpp app/Shell.h\n')
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('[foundation -> app] needs a reason', out)

    def test_write_keeps_reasons_drops_gone_lines_and_adds_new_groups_without_reason(self):
        self.write('src/foundation/Box.cpp', '#include "app/Shell.h"\n#include "model/Net.h"\n')
        self.write('scripts/layers-allow.txt', '''\
            [foundation -> app] the message box uses the shell's buttons
            src/foundation/Box.cpp app/Shell.h
            src/foundation/Gone.cpp app/Shell.h
            ''')
        code, out = self.run_check('--write')
        self.assertEqual(code, 0, out)
        self.assertIn('2 includes, 1 removed, 1 added', out)
        text = self.read('scripts/layers-allow.txt')
        self.assertIn("[foundation -> app] the message box uses the shell's buttons\n"
                      'src/foundation/Box.cpp app/Shell.h\n', text)
        self.assertIn('[foundation -> model]\nsrc/foundation/Box.cpp model/Net.h\n', text)
        self.assertNotIn('Gone.cpp', text)
        code, out = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('[foundation -> model] needs a reason', out)

    def test_folder_outside_the_order_is_an_error(self):
        os.makedirs(os.path.join(self.root, 'src', 'extra'))
        code, out = self.run_check()
        self.assertEqual(code, 2)
        self.assertIn('folders missing from the order in docs/ARCHITECTURE.md: extra', out)

    def test_summary_counts_pairs_and_names_the_cycle(self):
        self.write('src/foundation/Box.cpp', '#include "app/Shell.h"\n#include "app/Menu.h"\n')
        self.write('src/app/Shell.cpp', '#include "model/Net.h"\n')
        self.write('src/model/Net.cpp', '#include "foundation/Box.h"\n#include "calc/Run.h"\n')
        self.write('src/calc/Run.cpp', '#include "model/Net.h"\n')
        code, out = self.run_check('--summary')
        self.assertEqual(code, 0)
        self.assertEqual(out, '6 includes between folders, 2 upward\n'
                              '    2  foundation -> app\n'
                              'cycle of 4 folders: app calc foundation model\n')


@unittest.skipUnless(shutil.which('c++') and shutil.which('nm'), 'needs a C++ compiler and nm')
class CheckLayerObjects(LayerTree):
    """--objects over small objects compiled where the build puts them."""

    def build(self):
        return os.path.join(self.root, 'build')

    def compile(self, rel, code):
        """Compiles code into build/CMakeFiles/<rel>."""
        obj = os.path.join(self.build(), 'CMakeFiles', rel)
        os.makedirs(os.path.dirname(obj), exist_ok=True)
        source = obj[:-2] + '.src.cpp'
        with open(source, 'w', encoding='utf-8') as f:
            f.write(textwrap.dedent(code))
        subprocess.run(['c++', '-std=c++17', '-c', source, '-o', obj], check=True)
        os.remove(source)

    def unity_batch(self, name, sources):
        """A unity batch file that includes the given sources of src/."""
        path = os.path.join(self.build(), 'CMakeFiles', 'hvcore.dir', 'Unity', name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write('/* generated by CMake */\n\n')
            f.writelines(f'#include "{self.root}/src/{s}"\n\n' for s in sources)

    def test_symbol_defined_only_above_is_reported_with_both_folders(self):
        self.compile('hvcore.dir/src/app/Shell.cpp.o', '''\
            namespace shell { int Answer(int x) { return x + 1; } }
            int Shared() { return 1; }
            ''')
        self.compile('hvcore.dir/src/foundation/Box.cpp.o', '''\
            namespace shell { int Answer(int x); }
            int Shared();
            int Boxed() { return shell::Answer(2) + Shared(); }
            ''')
        # Defined at or below the user's layer as well: no fault.
        self.compile('hvplatform.dir/src/platform/Io.cpp.o', 'int Shared() { return 2; }\n')
        code, out = self.run_check('--objects', self.build())
        self.assertEqual(code, 1, out)
        self.assertIn('foundation uses shell::Answer(int), defined only above it in app '
                      '(by hvcore.dir/src/foundation/Box.cpp.o)', out)
        self.assertNotIn('Shared', out)
        self.assertIn('1 symbol(s) used from a folder above', out)

    def test_downward_same_layer_and_library_symbols_pass(self):
        self.compile('hvplatform.dir/src/platform/Io.cpp.o', 'int Read() { return 1; }\n')
        self.compile('hvcore.dir/src/model/Net.cpp.o', 'int Run(); int Net() { return Run(); }\n')
        self.compile('hvcore.dir/src/calc/Run.cpp.o', '''\
            #include <string>
            int Net(); int Read();
            int Run() { return Read() + static_cast<int>(std::to_string(Net()).size()); }
            ''')
        self.compile('hv.dir/src/app/main.cpp.o', 'int Run(); int main() { return Run(); }\n')
        self.assertEqual(self.run_check('--objects', self.build()), (0, ''))

    def test_unity_batch_takes_the_folder_of_its_sources(self):
        self.compile('hvcore.dir/src/app/Shell.cpp.o', 'int Shell() { return 1; }\n')
        self.unity_batch('unity_model_0_cxx.cxx', ['model/Net.cpp', 'model/Pipe.cpp'])
        self.compile('hvcore.dir/Unity/unity_model_0_cxx.cxx.o', 'int Shell(); int Net() { return Shell(); }\n')
        code, out = self.run_check('--objects', self.build())
        self.assertEqual(code, 1, out)
        self.assertIn('model uses Shell(), defined only above it in app '
                      '(by hvcore.dir/Unity/unity_model_0_cxx.cxx.o)', out)

    def test_no_build_or_a_batch_of_two_folders_is_an_error(self):
        code, out = self.run_check('--objects', self.build())
        self.assertEqual(code, 2)
        self.assertIn('no build here', out)
        self.unity_batch('unity_0_cxx.cxx', ['foundation/Box.cpp', 'model/Net.cpp'])
        self.compile('hvcore.dir/Unity/unity_0_cxx.cxx.o', 'int Box() { return 1; }\n')
        code, out = self.run_check('--objects', self.build())
        self.assertEqual(code, 2)
        self.assertIn('unity_0_cxx.cxx.o: a batch of several folders (foundation, model)', out)


if __name__ == '__main__':
    unittest.main()
