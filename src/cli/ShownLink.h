#pragma once

#include <QString>

// Links as quillmarch-cli prints them: never with the user name and password a link
// may carry ("https://user:secret@host/" is shown as "https://host/").
namespace ShownLink
{
QString of(const QString& link);
// message with every occurrence of link shown as of(link).
QString inMessage(const QString& message, const QString& link);
} // namespace ShownLink
