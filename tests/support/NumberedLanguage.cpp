#include "support/NumberedLanguage.h"

#include "core/TLang.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Placeholder count of each message number messages.tsv lists.
const QHash<int, int> &placeholderCounts()
{
    static const QHash<int, int> counts = [] {
        QHash<int, int> c;
        QFile table(QStringLiteral(VELKOR_TEST_DATA_DIR "/language/messages.tsv"));
        if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
            return c;
        while (!table.atEnd()) {
            const QList<QByteArray> fields = table.readLine().split('\t');
            bool number = false, count = false;
            const int n = fields.value(0).toInt(&number);
            const int k = fields.value(1).toInt(&count);
            if (number && count)
                c.insert(n, k);
        }
        return c;
    }();
    return counts;
}

// The numbers with their units (volts, milliamperes, hertz to gigahertz,
// bytes to terabytes: messages 647 to 657), as the English file gives them,
// so that the tests see "100 KHz" and "5.0 V" where a number is shown and
// the forms tell list items apart by them.
const QHash<int, QString> &unitTexts()
{
    static const QHash<int, QString> texts = [] {
        QHash<int, QString> t;
        QFile file(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/language/eng.lng"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return t;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
            if (line.startsWith(QLatin1Char('#')))
                continue;
            if (number >= 647 && number <= 657)
                t.insert(number, line);
            ++number;
        }
        return t;
    }();
    return texts;
}

bool loadTable(QString (*text)(int), const QHash<int, QString> &asTheyStand = {})
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    QFile file(dir.filePath(QStringLiteral("numbered.lng")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    {
        QTextStream out(&file);
        for (int i = 0; i < 1000; ++i)
            out << asTheyStand.value(i, unitTexts().value(i, text(i))) << '\n';
    }
    file.close();
    lang.load(file.fileName());
    return lang.text(999) == text(999);
}

} // namespace

bool NumberedLanguage::load()
{
    return loadTable(&NumberedLanguage::text);
}

bool NumberedLanguage::loadWithArguments(const QHash<int, QString> &asTheyStand)
{
    return !placeholderCounts().isEmpty() && loadTable(&NumberedLanguage::textWithArguments, asTheyStand);
}

QString NumberedLanguage::textWithArguments(int number)
{
    QString t = text(number);
    for (int k = 1; k <= placeholderCounts().value(number); ++k)
        t += QStringLiteral(" [%%1]").arg(k);
    return t;
}

QString NumberedLanguage::text(int number)
{
    return QStringLiteral("msg %1").arg(number);
}
