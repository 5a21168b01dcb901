// The letters of the title, stage-clear, end and pause words: each glyph of the heavy serif that
// the menus use, read through FreeType as its outline, flattened, filled by the GLU tessellator and
// extruded 2 units deep, 8 units tall for a capital (less in a word that would not fit), at its
// place in its word. The title has eleven
// letters, six flying in from the left and five from the right: "SARVEK" and "DUNMŒ" (the last two
// letters of the name share one ligature glyph). Stage clear "STAGECLEAR", the end "THEEND", pause
// "PAUSE".
#include <GL/glu.h>
#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/content/Families.h"

namespace Content {
namespace {

const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSerif-Bold.ttf"};
constexpr float kCapHeight = 8.0f;
constexpr float kDepth = 1.0f;  // half the extrusion
constexpr int kCurveSteps = 6;  // straight pieces per curve

struct Point {
    double x = 0, y = 0;
};
using Contour = std::vector<Point>;

// The font, opened on first use and kept for the run.
class Font {
  public:
    static Font& instance() {
        static Font font;
        return font;
    }
    FT_Face face() const { return face_; }
    ~Font() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

  private:
    Font() {
        if (FT_Init_FreeType(&library_) != 0) return;
        for (const char* file : kFontFiles)
            if (!face_ && FT_New_Face(library_, file, 0, &face_) != 0) face_ = nullptr;
        if (!face_) std::fprintf(stderr, "letters: no font at %s\n", kFontFiles[0]);
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The outline's contours in font units, curves flattened.
struct Flattener {
    std::vector<Contour> contours;
    Point at;

    static Point point(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }
    static int moveTo(const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        f->contours.emplace_back();
        f->at = point(to);
        f->contours.back().push_back(f->at);
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        f->at = point(to);
        f->contours.back().push_back(f->at);
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        const Point a = f->at, c = point(control), b = point(to);
        for (int i = 1; i <= kCurveSteps; ++i) {
            const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
            f->contours.back().push_back(
                {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
        }
        f->at = b;
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        const Point a = f->at, p = point(c1), q = point(c2), b = point(to);
        for (int i = 1; i <= kCurveSteps; ++i) {
            const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
            f->contours.back().push_back(
                {u * u * u * a.x + 3 * u * u * t * p.x + 3 * u * t * t * q.x + t * t * t * b.x,
                 u * u * u * a.y + 3 * u * u * t * p.y + 3 * u * t * t * q.y + t * t * t * b.y});
        }
        f->at = b;
        return 0;
    }
};

// The filled triangles of the contours (non-zero winding), from the GLU tessellator.
struct Tessellation {
    std::vector<Point> triangles;                   // three points each
    std::vector<std::unique_ptr<GLdouble[]>> made;  // vertices the tessellator made at crossings

    static void GLAPIENTRY vertex(void* data, void* user) {
        const auto* v = static_cast<const GLdouble*>(data);
        static_cast<Tessellation*>(user)->triangles.push_back({v[0], v[1]});
    }
    static void GLAPIENTRY combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
        auto* t = static_cast<Tessellation*>(user);
        t->made.emplace_back(new GLdouble[3]{coords[0], coords[1], coords[2]});
        *out = t->made.back().get();
    }
    static void GLAPIENTRY edgeFlag(GLboolean) {}  // its presence makes the tessellator give triangles only
    static void GLAPIENTRY begin(GLenum) {}
    static void GLAPIENTRY end() {}
};

std::vector<Point> fill(const std::vector<Contour>& contours) {
    Tessellation result;
    std::vector<std::vector<GLdouble>> coords;
    for (const Contour& c : contours) {
        coords.emplace_back();
        for (const Point& p : c) coords.back().insert(coords.back().end(), {p.x, p.y, 0});
    }
    GLUtesselator* tess = gluNewTess();
    if (!tess) return {};
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&Tessellation::vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA,
                    reinterpret_cast<void(GLAPIENTRY*)()>(&Tessellation::combine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<void(GLAPIENTRY*)()>(&Tessellation::edgeFlag));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(&Tessellation::begin));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY*)()>(&Tessellation::end));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &result);
    for (std::vector<GLdouble>& c : coords) {
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i + 2 < c.size(); i += 3) gluTessVertex(tess, &c[i], &c[i]);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return result.triangles;
}

// One glyph as a solid: front and back faces and the walls along every contour, its box centred
// on `centre`, font units times `scale`.
void letter(ShapeBuilder& b, unsigned long character, Vec3 centre, double scale) {
    FT_Face face = Font::instance().face();
    if (!face || FT_Load_Char(face, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return;
    FT_Outline& outline = face->glyph->outline;
    Flattener flat;
    FT_Outline_Funcs funcs{};
    funcs.move_to = Flattener::moveTo;
    funcs.line_to = Flattener::lineTo;
    funcs.conic_to = Flattener::conicTo;
    funcs.cubic_to = Flattener::cubicTo;
    if (FT_Outline_Decompose(&outline, &funcs, &flat) != 0) return;
    // A closed contour repeats its first point at its end: drop it.
    for (Contour& c : flat.contours)
        if (c.size() > 1 && c.front().x == c.back().x && c.front().y == c.back().y) c.pop_back();
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (const Contour& c : flat.contours)
        for (const Point& p : c)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    auto place = [&](const Point& p, float z) {
        return Vec3{centre.x + static_cast<float>((p.x - (x0 + x1) / 2) * scale),
                    centre.y + static_cast<float>((p.y - (y0 + y1) / 2) * scale), z};
    };
    const std::vector<Point> triangles = fill(flat.contours);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vec3 a = place(triangles[i], kDepth), c1 = place(triangles[i + 1], kDepth),
             c2 = place(triangles[i + 2], kDepth);
        if ((c1.x - a.x) * (c2.y - a.y) - (c1.y - a.y) * (c2.x - a.x) < 0) std::swap(c1, c2);
        b.triangle(a, c1, c2);
        b.triangle(Vec3{a.x, a.y, -kDepth}, Vec3{c2.x, c2.y, -kDepth}, Vec3{c1.x, c1.y, -kDepth});
    }
    // Walls: the filled side of an edge is to its right in TrueType outlines, left in PostScript
    // ones; the wall faces the other way.
    const bool fillRight = FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE;
    for (const Contour& c : flat.contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Vec3 p = place(c[i], kDepth), q = place(c[(i + 1) % c.size()], kDepth);
            const Vec3 pb{p.x, p.y, -kDepth}, qb{q.x, q.y, -kDepth};
            if (fillRight)
                b.quad(q, p, pb, qb);
            else
                b.quad(p, q, qb, pb);
        }
}

// A word as its menu shows it: every letter unit stands at the same point (the menu moves them one
// by one), so each letter mesh carries its place in the word. centre is the word's middle in the
// mesh (the point the menu's resting position, times the unit scale, brings to the middle of the
// menu camera's view), maxWidth its widest, gapAfter the letter after which a space falls.
struct Word {
    const char* prefix;
    std::vector<unsigned long> letters;
    Vec3 centre;
    float maxWidth;
    int gapAfter = -1;
};

// The letters' horizontal middles in font units, from 0, and the word's width; the space after
// gapAfter is half a letter.
std::vector<double> letterMiddles(const Word& word, double& width) {
    FT_Face face = Font::instance().face();
    std::vector<double> middles;
    double x = 0;
    for (std::size_t i = 0; i < word.letters.size(); ++i) {
        double advance = 0;
        if (face && FT_Load_Char(face, word.letters[i], FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0)
            advance = static_cast<double>(face->glyph->advance.x);
        middles.push_back(x + advance / 2);
        x += advance;
        if (static_cast<int>(i) == word.gapAfter) x += advance / 2;
    }
    width = x;
    return middles;
}

}  // namespace

void addLetterRows(Table& table) {
    // The title rests at x 0 (scale 3.2), the stage clear and the end at -35 (2.2), the pause word
    // at -40 x aspect (-71 at 16:9, 2.2) and 115 high, just under the top of the view. The stage
    // clear's close-up frames the hero 60 units off with the view's middle 10 above his feet, so an
    // 18-unit hero's head reaches a quarter of the way down the screen (nearer 29 % at 4:3): its
    // word stands 7.5 units (16.5 in the menu scene) above its place, clear of his head.
    const Word words[] = {
        {"title/title_letter",
         {'S', 'A', 'R', 'V', 'E', 'K', 'D', 'U', 'N', 'M', 0x152},
         {0, 0, 0},
         62.0f,
         5},
        {"title/stageclear_letter",
         {'S', 'T', 'A', 'G', 'E', 'C', 'L', 'E', 'A', 'R'},
         {15.9f, 7.5f, 0},
         82.0f,
         4},
        {"title/end_letter", {'T', 'H', 'E', 'E', 'N', 'D'}, {15.9f, 0, 0}, 82.0f, 2},
        {"title/pause_letter", {'P', 'A', 'U', 'S', 'E'}, {32.3f, -7.0f, 0}, 82.0f},
    };
    FT_Face face = Font::instance().face();
    for (const Word& word : words) {
        double width = 0;
        const std::vector<double> middles = letterMiddles(word, width);
        // Capitals 8 units tall (the font's cap height is about 0.73 of its em), narrower where the
        // word would not fit.
        double scale = face ? kCapHeight / (0.73 * face->units_per_EM) : 0;
        if (width * scale > word.maxWidth) scale = word.maxWidth / width;
        for (std::size_t i = 0; i < word.letters.size(); ++i) {
            MeshRow row;
            row.name = word.prefix + std::to_string(i + 1);
            row.family = "letters";
            row.submeshes = {"letter"};
            const unsigned long character = word.letters[i];
            const Vec3 centre =
                word.centre + Vec3{static_cast<float>((middles[i] - width / 2) * scale), 0, 0};
            row.shape = [character, centre, scale](ShapeBuilder& b) { letter(b, character, centre, scale); };
            table.meshes.push_back(row);
        }
    }
}

}  // namespace Content
