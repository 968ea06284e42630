/*
 * Implements read, write and remove on the Windows Credential Manager, keeping each secret as the
 * UTF-8 bytes of a generic credential whose target is the service name, a slash and the key. Every
 * call completes synchronously, then queues done onto context's thread, so callers see the same
 * delayed delivery as with the other implementation.
 */
#include "CredentialStore.h"

#include <QMetaObject>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

// Windows: the Credential Manager (generic credentials named "Vantari/<key>", kept for the user on this machine).
// Its calls return at once; the answer is still delivered through context's event loop, as on Linux.
namespace credentials {

namespace {
std::wstring targetName(const QString &key)
{
    return (serviceName() + QLatin1Char('/') + key).toStdWString();
}

QString lastError()
{
    return QStringLiteral("Credential Manager error %1").arg(GetLastError());
}

void deliver(QObject *context, Done done, const Answer &answer)
{
    // Queued even though the answer is ready, so done never runs inside the caller's own read,
    // write or remove call.
    QMetaObject::invokeMethod(
        context, [done, answer]() { done(answer); }, Qt::QueuedConnection);
}
} // namespace

void read(const QString &key, QObject *context, Done done)
{
    Answer answer;
    PCREDENTIALW credential = nullptr;
    const std::wstring target = targetName(key);
    if (CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        answer.ok = true;
        answer.secret = QString::fromUtf8(reinterpret_cast<const char *>(credential->CredentialBlob),
                                          int(credential->CredentialBlobSize));
        // The blob is wiped before CredFree so the secret's bytes do not linger in freed memory;
        // answer.secret holds its own decoded copy.
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
    } else if (GetLastError() == ERROR_NOT_FOUND) {
        answer.missing = true;
    } else {
        answer.error = lastError();
    }
    deliver(context, std::move(done), answer);
}

void write(const QString &key, const QString &secret, QObject *context, Done done)
{
    QByteArray blob = secret.toUtf8();
    std::wstring target = targetName(key);
    std::wstring user = QStringLiteral("admin").toStdWString();
    CREDENTIALW credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = &target[0];
    credential.CredentialBlobSize = DWORD(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.UserName = &user[0];
    Answer answer;
    answer.ok = CredWriteW(&credential, 0) != FALSE;
    if (!answer.ok)
        answer.error = lastError();
    // The local UTF-8 copy is wiped once the write has been tried, whether it succeeded or failed.
    SecureZeroMemory(blob.data(), size_t(blob.size()));
    deliver(context, std::move(done), answer);
}

void remove(const QString &key, QObject *context, Done done)
{
    Answer answer;
    const std::wstring target = targetName(key);
    answer.ok = CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) != FALSE;
    // Removing an entry that is not there counts as done, with missing set, so callers need not
    // tell it apart from a real deletion.
    if (!answer.ok && GetLastError() == ERROR_NOT_FOUND) {
        answer.missing = true;
        answer.ok = true;
    } else if (!answer.ok) {
        answer.error = lastError();
    }
    deliver(context, std::move(done), answer);
}

} // namespace credentials
