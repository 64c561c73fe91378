// The payment report over the server connection and in its file.
#include "PaymentReport.h"

#include "Global.h"
#include "TQActivityIndicator.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQFile.h"
#include "TQInputStream.h"
#include "TQOutputStream.h"
#include "TQString.h"

namespace {
// Carries a report by two roads that share one field order, number, channel, first, second: send
// puts it into a message for the main connection, while writeTo and readFile store it and bring it
// back. send does not check the connection itself, so callers ask serverConnected first.
constexpr float kBusySeconds = 8;
} // namespace

bool PaymentReport::serverConnected()
{
    const TQTcpClient* client = Global::getMainTrans()->m_tcpClient;
    return client && client->connected();
}

void PaymentReport::send() const
{
    TQDataTransStream message(PayCommand);
    // The cast fixes the width: a plain 1 would go out as an int and shift every field after it.
    message << static_cast<unsigned short>(1) << number << TQString(channel) << TQString(first) << TQString(second);
    Global::getMainTrans()->transData(&message);
    TQEngine::TQActivityIndicator::getSingleton()->show(kBusySeconds);
}

bool PaymentReport::writeTo(TQOutputStream& stream) const
{
    stream.writeInt(number);
    // Stops at the first text that does not fit; the stream then holds a partial report and must
    // not be saved.
    return stream.writeString(TQString(channel)) && stream.writeString(TQString(first)) &&
           stream.writeString(TQString(second));
}

std::optional<PaymentReport> PaymentReport::readFile(const std::string& path)
{
    if (!TQFile::isFileExists(path.c_str()))
        return std::nullopt;
    TQInputStream* stream = TQInputStream::streamWithFile(path.c_str());
    if (!stream)
        return std::nullopt;
    // readInt reports no failure of its own, so the number counts only once the checks below have
    // passed.
    const int number = stream->readInt();
    TQString channel;
    TQString first;
    TQString second;
    if (!stream->readString(channel) || !stream->readString(first) || !stream->readString(second) ||
        stream->hasFailed())
        return std::nullopt;
    return PaymentReport(number, channel.toStdString(), first.toStdString(), second.toStdString());
}
