#pragma once
// Helpers the endpoint files share: request values from a JSON or multipart body, the
// uploaded file, loose number reading, and the signed-in agent's live state.
#include "backoffice.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct OfficeState;

struct OfficeFile {
    QString field;
    QString fileName;
    QString contentType;
    QByteArray bytes;
};

// A request value from the JSON body or, for multipart, from its text fields. Null when
// absent.
Json officeValue(const Call &call, const char *key);
// The one file part of a multipart request.
std::optional<OfficeFile> officeFile(const Call &call);

// A value's text form: texts as they are, numbers in decimal; nothing for null.
std::optional<QString> officeText(const Json &value);
// A value read as a plain decimal number from its text form; nothing when it does not read.
std::optional<double> officeNumber(const Json &value);
std::optional<qint64> officeInteger(const Json &value);

// The live state of the agent that signed the call (seeded on first use). Only for
// endpoints whose token is required.
OfficeState &officeState(BackOffice &bo, const Call &call);
// Writes the balance and the other figures that change into the agent's profile, so
// login and get_profile show them.
void officeSyncProfile(BackOffice &bo, const QString &agent);
// The picture and file address prefix: this back office itself.
QString officeBase(BackOffice &bo);

ServerReply officeReply(const Json &body, int status = 200);
// {"success": true, "message": ...} without data.
ServerReply officeDone(const QString &message);
