/*
 * Gives a worker thread's results to other threads. Each setter and getter takes the same mutex,
 * so the worker can record its detail, identity and versions while another thread reads them.
 * Every getter returns its value under the lock, so a reader never sees a half-written value.
 */
#include "DeviceWorker.h"

QString DeviceWorker::detail() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_detail;
}

DeviceIdentity DeviceWorker::identity() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_identity;
}

QString DeviceWorker::before() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_before;
}

QString DeviceWorker::after() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_after;
}

void DeviceWorker::setDetail(const QString &detail)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_detail = detail;
}

void DeviceWorker::setIdentity(const DeviceIdentity &identity)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_identity = identity;
}

void DeviceWorker::setBefore(const QString &before)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_before = before;
}

void DeviceWorker::setAfter(const QString &after)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_after = after;
}
