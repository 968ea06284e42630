#include "CredentialStore.h"

#include <qt5keychain/keychain.h>

// Linux: the Secret Service (GNOME Keyring, KeePassXC, KWallet's bridge) through QtKeychain. Without one running,
// the store says so and nothing is kept: QtKeychain's plain-file fallback stays off.
namespace credentials {

namespace {
void finish(QKeychain::Job *job, QObject *context, Done done, bool isRead)
{
    QObject::connect(job, &QKeychain::Job::finished, context, [job, done, isRead]() {
        Answer answer;
        if (job->error() == QKeychain::NoError) {
            answer.ok = true;
            if (isRead)
                answer.secret = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        } else if (job->error() == QKeychain::EntryNotFound) {
            answer.missing = true;
        } else {
            answer.error = job->errorString();
        }
        done(answer);
    });
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
}
} // namespace

void read(const QString &key, QObject *context, Done done)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(key);
    finish(job, context, std::move(done), true);
}

void write(const QString &key, const QString &secret, QObject *context, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(key);
    job->setTextData(secret);
    finish(job, context, std::move(done), false);
}

void remove(const QString &key, QObject *context, Done done)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(key);
    finish(job, context, std::move(done), false);
}

} // namespace credentials
