#!/bin/sh
# Every text the window shows has its Chinese: lupdate reads the sources of the window and of the libraries below
# it as the translation refresh does, and each text it finds must be translated, in the context it is looked up
# in, by the Chinese translation. The command line's own texts are tst_clitranslations'.
set -eu
lupdate=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
"$lupdate" -silent -locations none app/Vantari.ui app/*.cpp app/*.h devices discovery firmware settings settingsdialog parameters assignment batches reports inventory credentials files \
    -ts "$work/window.ts" >/dev/null 2>&1
python3 - "$work/window.ts" "$source_dir/resources/translations/vantari_zh.ts" <<'PY'
import sys
import xml.etree.ElementTree as tree

# Rule helpers translate through a small wrapper of their own (QCoreApplication::translate with a fixed
# context): lupdate names those texts by the wrapper's namespace, the program looks them up under these.
looked_up_as = {'settingsrules': 'DeviceInfo', 'passwords': 'PasswordRules', 'addressrange': 'AddressRange'}

def messages(path):
    found = {}
    for context in tree.parse(path).getroot().iter('context'):
        name = context.findtext('name') or ''
        name = looked_up_as.get(name, name)
        for message in context.iter('message'):
            translation = message.find('translation')
            texts = [translation.text or ''] + [form.text or '' for form in translation.iter('numerusform')]
            found[(name, message.findtext('source'))] = any(text.strip() for text in texts) and \
                translation.get('type') not in ('unfinished', 'obsolete', 'vanished')
    return found

# Texts that read the same in every language: no letters at all ("0", "..."), an abbreviation ("IP", "DHCP") or a
# protocol's name.
def same_everywhere(text):
    return not any(c.isalpha() for c in text) or text.isupper() or text in ('Onvif',)

wanted = {key for key in messages(sys.argv[1]) if not key[0].startswith('cli') and not same_everywhere(key[1])}
chinese = messages(sys.argv[2])
missing = sorted(key for key in wanted if not chinese.get(key))
for context, text in missing:
    print('not translated to Chinese: %s: %r' % (context, text))
print('%d texts of the window, %d without their Chinese' % (len(wanted), len(missing)))
sys.exit(1 if missing else 0)
PY
