/*
 * Turns the store's callback calls into blocking ones by running a local event loop until the
 * answer arrives or kWaitMs passes. Also builds the entry names.
 */
#include "CredentialStore.h"

#include <QEventLoop>
#include <QTimer>

#include "DeviceRecord.h"

namespace credentials {

namespace {
Answer waitFor(const std::function<void(QObject *, Done)> &start)
{
    // Answers are delivered through context, which is destroyed when waitFor returns, so an answer
    // that comes after the timeout is not delivered to the finished loop.
    QObject context;
    QEventLoop loop;
    Answer answer;
    // The timeout message is set first, so a loop ended by the timer returns it with ok false.
    answer.error = QStringLiteral("the credential store did not answer within %1 s").arg(kWaitMs / 1000);
    start(&context, [&](const Answer &got) {
        answer = got;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
}

} // namespace

Answer readNow(const QString &key)
{
    return waitFor([&](QObject *context, Done done) { read(key, context, std::move(done)); });
}

Answer writeNow(const QString &key, const QString &secret)
{
    return waitFor([&](QObject *context, Done done) { write(key, secret, context, std::move(done)); });
}

Answer removeNow(const QString &key)
{
    return waitFor([&](QObject *context, Done done) { remove(key, context, std::move(done)); });
}

QString siteKey(const QString &site)
{
    return QStringLiteral("control-password/site/%1").arg(site.isEmpty() ? QStringLiteral("default") : site);
}

QString deviceKey(const QString &mac)
{
    return QStringLiteral("control-password/device/%1").arg(bareMac(mac));
}

QString serviceName()
{
    return QStringLiteral("Vantari");
}

} // namespace credentials
