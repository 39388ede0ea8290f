#include "XlsxStyles.h"

#include "../IndexedPalette.h"

#include "XmlUtil.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orlimet::xlsx {

namespace {


const std::vector<Argb> kDefaultTheme = {
    0xFF000000, 0xFFFFFFFF, 0xFF1F497D, 0xFFEEECE1, 0xFF4F81BD, 0xFFC0504D,
    0xFF9BBB59, 0xFF8064A2, 0xFF4BACC6, 0xFFF79646, 0xFF0000FF, 0xFF800080,
};

// Tints move the lightness in HLS space, as the spreadsheet file format defines.
Argb applyTint(Argb color, double tint)
{
    if (tint == 0)
        return color;
    const double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = (color & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0, l = (mx + mn) / 2;
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    l = std::clamp(l, 0.0, 1.0);
    auto hue = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double nr = l, ng = l, nb = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        nr = hue(p, q, h + 1.0 / 3);
        ng = hue(p, q, h);
        nb = hue(p, q, h - 1.0 / 3);
    }
    auto byte = [](double v) { return static_cast<Argb>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | (byte(nr) << 16) | (byte(ng) << 8) | byte(nb);
}

// The colour a <color>/<fgColor> element names; `fallback` for auto or unknown colours.
Argb colorOf(const pugi::xml_node& n, const std::vector<Argb>& theme, Argb fallback)
{
    if (!n)
        return fallback;
    Argb color = fallback;
    if (pugi::xml_attribute rgb = attr(n, "rgb")) {
        bool ok = false;
        const uint v = QString::fromLatin1(rgb.value()).toUInt(&ok, 16);
        if (!ok)
            return fallback;
        color = 0xFF000000u | (v & 0xFFFFFFu); // spreadsheet programs ignore the alpha byte
    } else if (pugi::xml_attribute idx = attr(n, "indexed")) {
        const int i = idx.as_int(-1);
        if (i >= 0 && i < 64)
            color = 0xFF000000u | kIndexedPalette[i];
        else
            return fallback; // system colours 64/65
    } else if (pugi::xml_attribute th = attr(n, "theme")) {
        int i = th.as_int(-1);
        // Cell colours name lt1 as 0 and dk1 as 1, the reverse of the scheme order.
        if (i >= 0 && i < 4)
            i ^= 1;
        if (i < 0 || i >= static_cast<int>(theme.size()))
            return fallback;
        color = theme[static_cast<size_t>(i)];
    } else {
        return fallback;
    }
    return applyTint(color, attr(n, "tint").as_double(0));
}

BorderStyle borderStyleOf(const char* s)
{
    static const std::map<std::string, BorderStyle> kStyles = {
        {"thin", BorderStyle::Thin},         {"medium", BorderStyle::Medium},
        {"thick", BorderStyle::Thick},       {"dashed", BorderStyle::Dashed},
        {"dotted", BorderStyle::Dotted},     {"double", BorderStyle::Double},
        {"hair", BorderStyle::Hair},         {"mediumDashed", BorderStyle::Dashed},
        {"dashDot", BorderStyle::Dashed},    {"mediumDashDot", BorderStyle::Dashed},
        {"dashDotDot", BorderStyle::Dashed}, {"mediumDashDotDot", BorderStyle::Dashed},
        {"slantDashDot", BorderStyle::Dashed},
    };
    auto it = kStyles.find(s);
    return it == kStyles.end() ? BorderStyle::None : it->second;
}

HAlign hAlignOf(const char* s)
{
    static const std::map<std::string, HAlign> kAligns = {
        {"left", HAlign::Left},       {"center", HAlign::Center},
        {"right", HAlign::Right},     {"fill", HAlign::Fill},
        {"justify", HAlign::Justify}, {"centerContinuous", HAlign::CenterAcross},
        {"distributed", HAlign::Justify},
    };
    auto it = kAligns.find(s);
    return it == kAligns.end() ? HAlign::General : it->second;
}

VAlign vAlignOf(const char* s)
{
    const std::string v = s;
    if (v == "top")
        return VAlign::Top;
    if (v == "center")
        return VAlign::Center;
    if (v == "justify" || v == "distributed")
        return VAlign::Justify;
    return VAlign::Bottom;
}

struct Fill {
    bool filled = false;
    Argb color = 0xFFFFFFFF;
};

struct Borders {
    BorderLine left, right, top, bottom;
};

} // namespace

QString builtinNumberFormat(int id)
{
    static const std::map<int, const char*> kFormats = {
        {0, "General"},
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, "\"¥\"#,##0_);(\"¥\"#,##0)"},
        {6, "\"¥\"#,##0_);[Red](\"¥\"#,##0)"},
        {7, "\"¥\"#,##0.00_);(\"¥\"#,##0.00)"},
        {8, "\"¥\"#,##0.00_);[Red](\"¥\"#,##0.00)"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13, "# ?\?/??"},
        {14, "yyyy/m/d"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "yyyy/m/d h:mm"},
        {27, "yyyy\"年\"m\"月\""},
        {28, "m\"月\"d\"日\""},
        {29, "m\"月\"d\"日\""},
        {30, "m-d-yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""},
        {32, "h\"时\"mm\"分\""},
        {33, "h\"时\"mm\"分\"ss\"秒\""},
        {34, "AM/PMh\"时\"mm\"分\""},
        {35, "AM/PMh\"时\"mm\"分\"ss\"秒\""},
        {36, "yyyy\"年\"m\"月\""},
        {37, "#,##0_);(#,##0)"},
        {38, "#,##0_);[Red](#,##0)"},
        {39, "#,##0.00_);(#,##0.00)"},
        {40, "#,##0.00_);[Red](#,##0.00)"},
        {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
        {42, "_(\"¥\"* #,##0_);_(\"¥\"* \\(#,##0\\);_(\"¥\"* \"-\"_);_(@_)"},
        {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
        {44, "_(\"¥\"* #,##0.00_);_(\"¥\"* \\(#,##0.00\\);_(\"¥\"* \"-\"??_);_(@_)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mm:ss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
        {50, "yyyy\"年\"m\"月\""},
        {51, "m\"月\"d\"日\""},
        {52, "yyyy\"年\"m\"月\""},
        {53, "m\"月\"d\"日\""},
        {54, "m\"月\"d\"日\""},
        {55, "AM/PMh\"时\"mm\"分\""},
        {56, "AM/PMh\"时\"mm\"分\"ss\"秒\""},
        {57, "yyyy\"年\"m\"月\""},
        {58, "m\"月\"d\"日\""},
    };
    auto it = kFormats.find(id);
    return it == kFormats.end() ? QString() : QString::fromUtf8(it->second);
}

std::vector<Argb> parseThemeColors(const QByteArray& themeXml)
{
    pugi::xml_document doc;
    if (themeXml.isEmpty() || !doc.load_buffer(themeXml.constData(), static_cast<size_t>(themeXml.size())))
        return kDefaultTheme;
    pugi::xml_node scheme = child(child(child(doc, "theme"), "themeElements"), "clrScheme");
    static const char* const kNames[] = {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2",
                                         "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
    std::vector<Argb> colors = kDefaultTheme;
    for (size_t i = 0; i < colors.size(); ++i) {
        pugi::xml_node entry = child(scheme, kNames[i]);
        QString hex;
        if (pugi::xml_node srgb = child(entry, "srgbClr"))
            hex = text(attr(srgb, "val").value());
        else if (pugi::xml_node sys = child(entry, "sysClr"))
            hex = text(attr(sys, "lastClr").value());
        bool ok = false;
        const uint v = hex.toUInt(&ok, 16);
        if (ok && hex.size() == 6)
            colors[i] = 0xFF000000u | v;
    }
    return colors;
}

bool parseCellStyles(const QByteArray& stylesXml, const std::vector<Argb>& theme, std::vector<Style>* styles)
{
    std::vector<Style>& out = *styles;
    out.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(stylesXml.constData(), static_cast<size_t>(stylesXml.size())))
        return false;
    pugi::xml_node root = child(doc, "styleSheet");

    std::map<int, QString> numFmts;
    forEachChild(child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& n) {
        numFmts[attr(n, "numFmtId").as_int(-1)] = decodeEscapes(attr(n, "formatCode").value());
    });

    std::vector<Font> fonts;
    forEachChild(child(root, "fonts"), "font", [&](const pugi::xml_node& n) {
        Font f;
        if (pugi::xml_node name = child(n, "name"))
            f.name = text(attr(name, "val").value());
        if (pugi::xml_node sz = child(n, "sz"))
            f.size = attr(sz, "val").as_double(f.size);
        f.bold = flagElement(n, "b");
        f.italic = flagElement(n, "i");
        f.strikeOut = flagElement(n, "strike");
        if (pugi::xml_node u = child(n, "u"))
            f.underline = QLatin1String(attr(u, "val").value()) != QLatin1String("none");
        f.color = colorOf(child(n, "color"), theme, f.color);
        fonts.push_back(f);
    });

    std::vector<Fill> fills;
    forEachChild(child(root, "fills"), "fill", [&](const pugi::xml_node& n) {
        Fill f;
        pugi::xml_node pattern = child(n, "patternFill");
        const std::string type = attr(pattern, "patternType").value();
        if (pattern && !type.empty() && type != "none" && type != "gray125" && type != "gray0625") {
            f.filled = true;
            // Solid fills paint the foreground colour; other patterns are shown as it too.
            f.color = colorOf(child(pattern, "fgColor"), theme, 0xFF000000);
        }
        fills.push_back(f);
    });

    std::vector<Borders> borders;
    forEachChild(child(root, "borders"), "border", [&](const pugi::xml_node& n) {
        Borders b;
        auto line = [&](const char* side, const char* alt) {
            pugi::xml_node e = child(n, side);
            if (!e && alt)
                e = child(n, alt);
            BorderLine l;
            l.style = borderStyleOf(attr(e, "style").value());
            l.color = colorOf(child(e, "color"), theme, 0xFF000000);
            return l;
        };
        b.left = line("left", "start");
        b.right = line("right", "end");
        b.top = line("top", nullptr);
        b.bottom = line("bottom", nullptr);
        borders.push_back(b);
    });

    forEachChild(child(root, "cellXfs"), "xf", [&](const pugi::xml_node& n) {
        Style s;
        const int fontId = attr(n, "fontId").as_int(0);
        if (fontId >= 0 && fontId < static_cast<int>(fonts.size()))
            s.font = fonts[static_cast<size_t>(fontId)];
        const int fillId = attr(n, "fillId").as_int(0);
        if (fillId >= 0 && fillId < static_cast<int>(fills.size())) {
            s.filled = fills[static_cast<size_t>(fillId)].filled;
            if (s.filled)
                s.fillColor = fills[static_cast<size_t>(fillId)].color;
        }
        const int borderId = attr(n, "borderId").as_int(0);
        if (borderId >= 0 && borderId < static_cast<int>(borders.size())) {
            const Borders& b = borders[static_cast<size_t>(borderId)];
            s.left = b.left;
            s.right = b.right;
            s.top = b.top;
            s.bottom = b.bottom;
        }
        const int numFmtId = attr(n, "numFmtId").as_int(0);
        auto custom = numFmts.find(numFmtId);
        QString code = custom != numFmts.end() ? custom->second : builtinNumberFormat(numFmtId);
        s.numberFormat = code.isEmpty() ? QStringLiteral("General") : code;
        if (pugi::xml_node a = child(n, "alignment")) {
            s.hAlign = hAlignOf(attr(a, "horizontal").value());
            s.vAlign = attr(a, "vertical") ? vAlignOf(attr(a, "vertical").value()) : VAlign::Bottom;
            s.wrap = boolAttr(a, "wrapText", false);
            s.indent = std::max(0, attr(a, "indent").as_int(0));
        }
        if (pugi::xml_node p = child(n, "protection")) {
            s.locked = boolAttr(p, "locked", true);
            s.hidden = boolAttr(p, "hidden", false);
        }
        out.push_back(s);
    });
    return true;
}

} // namespace orlimet::xlsx
