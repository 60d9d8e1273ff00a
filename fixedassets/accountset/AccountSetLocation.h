#pragma once

#include <QString>

namespace FixedAssets {

// Where an account set lives, as the host property string names it:
//     sqlite:/path/to/set.fa
//     postgresql://user[:password]@host[:port]/database
// A plain file path is taken as an SQLite account set.
struct AccountSetLocation {
    enum class Kind { SQLite, PostgreSQL };

    Kind kind = Kind::SQLite;
    QString path; // SQLite: the absolute file path
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // Raises Failure (AccountSetError::BadLocation) for text that names no account set.
    static AccountSetLocation parse(const QString &text);
    // The value of the "AcctSet" pair of a host property string, parsed.
    static AccountSetLocation fromProps(const QString &props);

    // The canonical form: the pool's key, and what the program writes into the property string.
    // The password is left out, so the text is safe to show.
    QString url() const;
};

} // namespace FixedAssets
