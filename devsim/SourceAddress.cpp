/*
 * Sends one UDP datagram with a chosen source address by giving sendmsg an IP_PKTINFO control
 * message on the QUdpSocket's own descriptor, so QUdpSocket's send path is not used for it.
 */
#include "SourceAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <QUdpSocket>
#include <sys/socket.h>

bool sendFrom(QUdpSocket &socket, const QHostAddress &source, const QHostAddress &destination, quint16 port,
              const QByteArray &data)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(destination.toIPv4Address());

    iovec part{const_cast<char *>(data.constData()), size_t(data.size())};
    // The buffer is aligned for cmsghdr and sized by CMSG_SPACE, so CMSG_FIRSTHDR finds room for
    // exactly one in_pktinfo header in it.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    auto *info = reinterpret_cast<in_pktinfo *>(CMSG_DATA(header));
    // ipi_spec_dst is what Linux takes as the source address of an outgoing datagram.
    info->ipi_spec_dst.s_addr = htonl(source.toIPv4Address());

    ssize_t sent;
    // A send interrupted by a signal is tried again; any other error ends the loop with sent at
    // -1.
    do {
        sent = ::sendmsg(int(socket.socketDescriptor()), &message, 0);
    } while (sent < 0 && errno == EINTR);
    // A failed send (-1) or a partial one both give false.
    return sent == data.size();
}
