#pragma once
// One of the program's HTML pages, as stored in its resources, with slots (elements with an id)
// that the program fills with inner HTML.
#include <QString>

#include <map>
#include <string>

class CInfoPage
{
public:
    // Reads the page of that resource name ("WELCOME.HTM"); false when there is none.
    bool Load(const QString& name);
    const QString& GetHtml() const { return m_html; }
    QString GetTitle() const;
    // The page with the slot of each field's id filled; ids the page lacks are skipped.
    QString Render(const std::map<std::string, std::string>& fields) const;

    // Replaces the inner HTML of the first element whose id (or name) is the id; false when the
    // HTML has none.
    static bool ReplaceElement(QString& html, const QString& id, const QString& innerHtml);

private:
    QString m_html;
};
