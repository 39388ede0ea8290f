// Headers nearly every file of a Qt Core target parses; compiled once per target.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
