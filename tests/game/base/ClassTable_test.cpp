// The one factory shape: a table line's maker makes its class from the table's arguments, a stand-in
// wins over the line until it is taken out, and a key without a line has no maker.
#include "game/base/ClassTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Shape {
    explicit Shape(int sides) : sides(sides) {}
    virtual ~Shape() = default;
    virtual std::string name() const = 0;
    int sides;
};
struct Triangle : Shape {
    using Shape::Shape;
    std::string name() const override { return "triangle"; }
};
struct Square : Shape {
    using Shape::Shape;
    std::string name() const override { return "square"; }
};

using ShapeMaker = Shape* (*)(int);
struct ShapeLine {
    std::string key;
    int corners;  // a further column, as the event table has its field layout
    ShapeMaker make;
};

TEST(ClassTable, LinesMakeTheirClassAndAStandInWinsUntilItIsTakenOut) {
    ClassTable<ShapeLine> table({
        {"tri", 3, make<Triangle, Shape, int>},
        {"sq", 4, make<Square, Shape, int>},
    });
    std::unique_ptr<Shape> made(table.find("tri")(7));
    EXPECT_EQ(made->name(), "triangle");
    EXPECT_EQ(made->sides, 7);  // the maker's argument reaches the constructor
    ASSERT_NE(table.line("sq"), nullptr);
    EXPECT_EQ(table.line("sq")->corners, 4);
    EXPECT_EQ(table.find("hex"), nullptr);
    EXPECT_EQ(table.line("hex"), nullptr);

    table.setStandIn("tri", make<Square, Shape, int>);
    table.setStandIn("hex", make<Triangle, Shape, int>);  // a stand-in needs no line
    made.reset(table.find("tri")(3));
    EXPECT_EQ(made->name(), "square");
    EXPECT_EQ(table.line("tri")->make, (make<Triangle, Shape, int>));  // the line itself stays
    made.reset(table.find("hex")(6));
    EXPECT_EQ(made->name(), "triangle");

    table.setStandIn("tri", nullptr);
    table.setStandIn("hex", nullptr);
    made.reset(table.find("tri")(3));
    EXPECT_EQ(made->name(), "triangle");
    EXPECT_EQ(table.find("hex"), nullptr);
}

}  // namespace
