#!/usr/bin/env python3
"""Prepares what the browser build preloads: the assets with their JSON written compactly (the
opponents' files are mostly indentation), and the font cut down to the characters the game can
show: every character in the assets' texts (translation catalogues included) and in the game's
sources, plus printable ASCII.

pack_assets.py ASSETS SOURCES_ROOT FONT OUT_DIR
"""
import json
import os
import shutil
import subprocess
import sys

TEXT_SUFFIXES = {'.json', '.txt', '.po', '.pot', '.csv', '.tsv', '.strings', '.xml', '.yaml', '.yml'}
SOURCE_DIRS = ['engine', 'game', 'services', 'app']
SOURCE_SUFFIXES = {'.cpp', '.h', '.js', '.html'}


def compact_copy(src, dst, chars):
    suffix = os.path.splitext(src)[1].lower()
    if suffix in TEXT_SUFFIXES:
        with open(src, encoding='utf-8') as f:
            text = f.read()
        chars.update(text)
        if suffix == '.json':
            try:
                # Key order and every value stay as they are; only the layout goes.
                text = json.dumps(json.loads(text), ensure_ascii=False, separators=(',', ':'))
            except ValueError:
                pass  # not ours to judge here: the game reports bad content itself
        with open(dst, 'w', encoding='utf-8') as f:
            f.write(text)
    else:
        shutil.copyfile(src, dst)


def main():
    assets, sources, font, out = sys.argv[1:5]
    chars = set(chr(c) for c in range(0x20, 0x7f))
    out_assets = os.path.join(out, 'assets')
    if os.path.isdir(out_assets):
        shutil.rmtree(out_assets)
    for root, dirs, files in os.walk(assets):
        dirs.sort()
        rel = os.path.relpath(root, assets)
        os.makedirs(os.path.join(out_assets, rel), exist_ok=True)
        for name in sorted(files):
            if name.endswith('.py'):
                continue  # generators stay in the source tree
            compact_copy(os.path.join(root, name), os.path.join(out_assets, rel, name), chars)
    for d in SOURCE_DIRS:
        for root, _, files in os.walk(os.path.join(sources, d)):
            for name in files:
                if os.path.splitext(name)[1] in SOURCE_SUFFIXES:
                    with open(os.path.join(root, name), encoding='utf-8', errors='ignore') as f:
                        chars.update(f.read())
    chars = sorted(c for c in chars if c.isprintable() or c == ' ')
    fonts = os.path.join(out, 'fonts')
    os.makedirs(fonts, exist_ok=True)
    text_file = os.path.join(out, 'font-characters.txt')
    with open(text_file, 'w', encoding='utf-8') as f:
        f.write(''.join(chars))
    # Debian's fonttools is a module of the system's Python.
    subprocess.run(['/usr/bin/python3', '-m', 'fontTools.subset', font, '--font-number=0', '--text-file=' + text_file,
                    '--output-file=' + os.path.join(fonts, 'mossvale.ttf'),
                    '--layout-features=*', '--notdef-outline'], check=True)


if __name__ == '__main__':
    main()
