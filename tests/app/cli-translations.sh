#!/bin/sh
# Every text of the command line has its Chinese: lupdate reads the command line's sources as the translation
# refresh does, and each text it finds must be translated in the "cli" context of the Chinese translation.
set -eu
lupdate=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$lupdate" -silent -locations none "$source_dir/app/cli" -ts "$work/cli.ts" >/dev/null 2>&1
python3 - "$work/cli.ts" "$source_dir/resources/translations/vantari_zh.ts" <<'PY'
import sys
import xml.etree.ElementTree as tree

def messages(path, contexts):
    found = {}
    for context in tree.parse(path).getroot().iter('context'):
        if contexts(context.findtext('name') or ''):
            for message in context.iter('message'):
                translation = message.find('translation')
                texts = [translation.text or ''] + [form.text or '' for form in translation.iter('numerusform')]
                found[message.findtext('source')] = any(text.strip() for text in texts) and \
                    translation.get('type') not in ('unfinished', 'obsolete', 'vanished')
    return found

# The command line's tr() is the "cli" context wherever lupdate places it (it also names a class for some).
wanted = messages(sys.argv[1], lambda name: name.startswith('cli'))
chinese = messages(sys.argv[2], lambda name: name == 'cli')
missing = [text for text in wanted if not chinese.get(text)]
for text in missing:
    print('not translated to Chinese: %r' % text)
print('%d texts of the command line, %d without their Chinese' % (len(wanted), len(missing)))
sys.exit(1 if missing else 0)
PY
