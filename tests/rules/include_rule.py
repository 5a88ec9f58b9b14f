#!/usr/bin/env python3
"""The dependency rule of docs/architecture.md, checked over every #include of src/ and tools/.

Each include is resolved as the compiler would: a quoted one against the including file's
folder, then the include folders the build uses (given with --include-dirs); an angle one
against those folders only. The include then runs between two rooms, and must run down the
layers. Prints the counts; lists every include against the rule and exits 1 when there is one.
"""
import argparse
import os
import re
import sys

CORE = ('config', 'utils', 'models', 'platform', 'services', 'providers')
UI = ('theme', 'app', 'widgets', 'screens', 'automation')

# What each room may include beside itself. A core room's ui/ folder belongs to the UI
# library: it may include what its room may, and the ui/ folders of those rooms.
BELOW = {
    'config': set(),
    'utils': set(),
    'models': {'utils'},
    'platform': {'utils'},
    'services': {'config', 'models', 'platform', 'utils'},
    'providers': {'services', 'models', 'utils'},
}
ALL_CORE = set(CORE) | {c + '/ui' for c in CORE}
BELOW.update({
    'theme': ALL_CORE,
    'app': ALL_CORE | {'theme'},
    'widgets': ALL_CORE | {'theme', 'app'},
    'screens': ALL_CORE | {'theme', 'app', 'widgets'},
    'automation': ALL_CORE | {'theme', 'app', 'widgets', 'screens'},
    'main': ALL_CORE | set(UI),
})
for room in CORE:
    BELOW[room + '/ui'] = BELOW[room] | {room} | {r + '/ui' for r in BELOW[room]}

# A feature folder of src/screens includes another only for these helpers.
CROSS_FEATURE = {
    ('history', 'src/screens/home/home_screen.h'),
    ('operators', 'src/screens/home/grid_look.h'),
    ('settings', 'src/screens/shell/main_shell.h'),
}

SOURCE = ('.h', '.hpp', '.cpp', '.cc', '.in')
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
BLOCK_COMMENT = re.compile(r'/\*.*?\*/', re.S)
# Headers of Qt Quick and QML, by their folder (QtQuick/, QtQmlIntegration/...) or their name
# (<QQmlEngine>, <qquickitem.h>), so that one no include folder holds is still found.
QUICK = re.compile(r'(^|/)(Qt\w*(Qml|Quick)|QQml|QQuick|QJS|qqml|qquick|qjs|QCoroQml|QCoroQuick'
                   r'|qcoroqml|qcoroquick)')


def room_of(rel):
    """The room of a path relative to the root, or None outside src/, tools/ and tests/."""
    parts = rel.split('/')
    if parts[0] in ('tools', 'tests'):
        return parts[0]
    if parts[0] != 'src':
        return None
    if len(parts) == 2:
        return 'main'
    room = parts[1]
    if room in CORE and 'ui' in parts[2:-1]:
        return room + '/ui'
    return room


def feature_of(rel):
    parts = rel.split('/')
    return parts[2] if len(parts) > 3 and parts[:2] == ['src', 'screens'] else None


def is_quick(path, name):
    """Whether a header outside the project is of Qt Quick or QML (QCoro's QML parts too)."""
    return bool(QUICK.search(name) or (path and QUICK.search(path.replace(os.sep, '/'))))


class Checker:
    def __init__(self, root, include_dirs):
        self.root = os.path.realpath(root)
        self.dirs = []
        for d in include_dirs:
            d = os.path.realpath(d)
            if d not in self.dirs and os.path.isdir(d):
                self.dirs.append(d)
        self.between = 0
        self.cross_feature = 0
        self.quick_in_core = 0
        self.violations = []
        self.found = {}

    def rel(self, path):
        r = os.path.relpath(path, self.root).replace(os.sep, '/')
        return None if r.startswith('../') else r

    def resolve(self, including, name, quoted):
        folders = ([os.path.dirname(including)] if quoted else []) + self.dirs
        for folder in folders:
            key = (folder, name)
            if key not in self.found:
                candidate = os.path.join(folder, name)
                self.found[key] = os.path.realpath(candidate) if os.path.isfile(candidate) else None
            if self.found[key]:
                return self.found[key]
        return None

    def files(self):
        for top in ('src', 'tools'):
            for folder, dirs, names in os.walk(os.path.join(self.root, top)):
                dirs.sort()
                for n in sorted(names):
                    if n.endswith(SOURCE):
                        yield os.path.join(folder, n)

    def check(self):
        for path in self.files():
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            text = BLOCK_COMMENT.sub(lambda m: '\n' * m.group(0).count('\n'), text)
            for match in INCLUDE.finditer(text):
                line = text.count('\n', 0, match.start()) + 1
                self.check_one(path, line, match.group(2), match.group(1) == '"')
        return not self.violations

    def fail(self, path, line, name, why):
        self.violations.append('%s:%d: #include %s: %s' % (self.rel(path), line, name, why))

    def check_one(self, path, line, name, quoted):
        source = self.rel(path)
        room = room_of(source)
        target = self.resolve(path, name, quoted)
        target_rel = self.rel(target) if target else None
        to_room = room_of(target_rel) if target_rel else None
        if to_room is None:
            # Outside the rooms: a library, or a file the build makes (moc's output, files of a
            # build folder).
            if quoted and target is None and not name.endswith('.moc') and room != 'tools':
                self.fail(path, line, name, 'resolves to no file')
            if room in CORE and is_quick(target, name):
                self.quick_in_core += 1
                self.fail(path, line, name, 'a core room includes Qt Quick or QML')
            return
        if room == 'tools':
            if to_room == 'tests':
                self.fail(path, line, name, 'a tool includes the test tree (%s)' % target_rel)
            return
        if to_room != room:
            self.between += 1
            if to_room not in BELOW.get(room, set()):
                if room in CORE and (to_room in UI or to_room.endswith('/ui')):
                    why = 'a core room includes the UI library'
                else:
                    why = 'runs up or across the layers'
                self.fail(path, line, name, '%s (%s -> %s, %s)' % (why, room, to_room, target_rel))
            return
        feature, to_feature = feature_of(source), feature_of(target_rel)
        if room == 'screens' and feature != to_feature:
            self.cross_feature += 1
            if (feature, target_rel) not in CROSS_FEATURE:
                self.fail(path, line, name, 'feature %s includes feature %s (%s)'
                          % (feature, to_feature, target_rel))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True, help='the project folder')
    parser.add_argument('--include-dirs', default='',
                        help='the include folders of the build, separated by %r' % os.pathsep)
    args = parser.parse_args(argv)
    dirs = [d for d in args.include_dirs.split(os.pathsep) if d]
    checker = Checker(args.root, dirs)
    ok = checker.check()
    for v in checker.violations:
        print(v)
    print('includes between rooms: %d; between feature folders: %d; of Qt Quick or QML in the '
          'core: %d; against the rule: %d' % (checker.between, checker.cross_feature,
                                             checker.quick_in_core, len(checker.violations)))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
