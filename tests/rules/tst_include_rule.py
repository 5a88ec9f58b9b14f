#!/usr/bin/env python3
"""The include rule's checker against small trees, each with one include planted."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_rule  # noqa: E402

# The tree every case starts from: one file in each room, as the project lays them out.
TREE = {
    'src/utils/json.h': '',
    'src/config/app_config.h': '',
    'src/models/user_model.h': '#include "utils/json.h"\n',
    'src/platform/contacts.h': '',
    'src/platform/ui/print_dialog.h': '#include <QQuickItem>\n#include "platform/contacts.h"\n',
    'src/services/api_service.h': '#include "config/app_config.h"\n#include "models/user_model.h"\n',
    'src/services/printing/ui/print_service.h': '#include "platform/ui/print_dialog.h"\n',
    'src/providers/auth_provider.h': '#include "services/api_service.h"\n#include <QObject>\n',
    'src/theme/theme.h': '#include "providers/auth_provider.h"\n',
    'src/app/page_stack.h': '#include "theme/theme.h"\n#include <QQmlEngine>\n',
    'src/widgets/header.h': '#include "app/page_stack.h"\n#include "services/printing/ui/print_service.h"\n',
    'src/screens/home/home_screen.h': '#include "widgets/header.h"\n',
    'src/screens/home/grid_look.h': '',
    'src/screens/shell/main_shell.h': '',
    'src/screens/history/history_screen.cpp': '#include "screens/home/home_screen.h"\n',
    'src/screens/operators/providers_list.cpp': '#include "grid_look.h"\n',
    'src/screens/settings/settings.cpp': '#include "screens/shell/main_shell.h"\n',
    'src/screens/splash/splash.cpp': '#include "splash.moc"\n',
    'src/automation/hook.h': '#include "screens/home/home_screen.h"\n',
    'src/main.cpp': '#include "automation/hook.h"\n',
    'tools/loopback/test_server.h': '#include "services/api_service.h"\n',
    'tests/support/fake_platform.h': '',
    'qt/QtQuick/QQuickItem': '',
    'qt/QtQml/QQmlEngine': '',
    'qt/QtQml/qqmlregistration.h': '',
    'qt/QtCore/QObject': '',
    'qcoro/QCoro/QCoroQml': '',
}
# The include folders of the build: src/, every folder of a UI header (bare names), the tests'
# and the tools' folders, then the libraries'.
DIRS = ['src', 'src/app', 'src/widgets', 'src/screens/home', 'src/screens/shell',
        'src/platform/ui', 'tests', 'tools', 'qt/QtCore', 'qt/QtQuick', 'qt/QtQml', 'qt', 'qcoro']


class IncludeRule(unittest.TestCase):
    def check(self, planted):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in {**TREE, **planted}.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'a', encoding='utf-8') as f:
                    f.write(text)
            checker = include_rule.Checker(root, [os.path.join(root, d) for d in DIRS])
            checker.check()
            return checker

    def test_the_tree_as_laid_out_holds(self):
        checker = self.check({})
        self.assertEqual(checker.violations, [])
        self.assertEqual(checker.cross_feature, 3)
        self.assertGreater(checker.between, 10)

    def test_each_planted_include_is_found(self):
        cases = [
            # (file, what it includes, words of the report)
            ('src/services/x.cpp', '#include "app/page_stack.h"', 'core room includes the UI library'),
            ('src/utils/x.h', '#include "page_stack.h"', 'core room includes the UI library'),
            ('src/providers/x.h', '#include "widgets/header.h"', 'providers -> widgets'),
            ('src/models/x.h', '#include "platform/ui/print_dialog.h"', 'core room includes the UI library'),
            ('src/platform/x.h', '#include <QQuickItem>', 'Qt Quick or QML'),
            ('src/services/x.h', '#include <QtQml/qqmlregistration.h>', 'Qt Quick or QML'),
            ('src/providers/x.h', '#include <QCoro/QCoroQml>', 'Qt Quick or QML'),
            ('src/config/x.h', '#include <QJSValue>', 'Qt Quick or QML'),
            ('src/utils/x.h', '#include "config/app_config.h"', 'utils -> config'),
            ('src/config/x.h', '#include "utils/json.h"', 'config -> utils'),
            ('src/models/x.h', '#include "services/api_service.h"', 'models -> services'),
            ('src/platform/x.h', '#include "models/user_model.h"', 'platform -> models'),
            ('src/services/x.h', '#include "providers/auth_provider.h"', 'services -> providers'),
            ('src/providers/x.h', '#include "platform/contacts.h"', 'providers -> platform'),
            ('src/theme/x.h', '#include "app/page_stack.h"', 'theme -> app'),
            ('src/app/x.h', '#include "widgets/header.h"', 'app -> widgets'),
            ('src/app/x.h', '#include "home_screen.h"', 'app -> screens'),
            ('src/widgets/x.h', '#include "screens/shell/main_shell.h"', 'widgets -> screens'),
            ('src/screens/home/x.h', '#include "automation/hook.h"', 'screens -> automation'),
            ('src/screens/home/x.h', '#include "../../../tests/support/fake_platform.h"', 'screens -> tests'),
            ('src/screens/history/x.h', '#include "screens/shell/main_shell.h"', 'feature history includes feature shell'),
            ('src/screens/home/x.h', '#include "main_shell.h"', 'feature home includes feature shell'),
            ('src/screens/settings/x.h', '#include "../home/grid_look.h"', 'feature settings includes feature home'),
            ('tools/loopback/x.h', '#include "support/fake_platform.h"', 'tool includes the test tree'),
            ('src/widgets/x.h', '#include "widgets/gone.h"', 'resolves to no file'),
        ]
        for file, include, words in cases:
            with self.subTest(file=file, include=include):
                checker = self.check({file: include + '\n'})
                self.assertEqual(len(checker.violations), 1, checker.violations)
                self.assertIn(file + ':1:', checker.violations[0])
                self.assertIn(words, checker.violations[0])

    def test_includes_outside_code_are_not_read(self):
        checker = self.check({'src/utils/x.h': '/*\n#include "app/page_stack.h"\n*/\n#include <vector>\n'})
        self.assertEqual(checker.violations, [])

    def test_the_command_fails_on_a_violation(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, 'src', 'models', 'x.h')
            os.makedirs(os.path.dirname(path))
            with open(path, 'w', encoding='utf-8') as f:
                f.write('#include <QQmlEngine>\n')
            self.assertEqual(include_rule.main(['--root', root]), 1)
            os.remove(path)
            self.assertEqual(include_rule.main(['--root', root]), 0)


if __name__ == '__main__':
    unittest.main()
