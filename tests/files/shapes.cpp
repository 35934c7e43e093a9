// Shapes on a drawing surface: a small class family with inline members.
#include <cmath>
#include <string>

#define SHAPE_MAX 64

/*
 * Every shape knows its bounding box and can report its area.
 * The origin is the top left corner of the surface.
 */
class Shape {
public:
    Shape(int x, int y) : x_(x), y_(y) {}
    virtual ~Shape() = default;

    int x() const { return x_; }        // left edge
    int y() const { return y_; }        // top edge
    virtual double area() const = 0;    /* in square units */

    void move_by(int dx, int dy) {
        x_ += dx;
        y_ += dy;
    }

protected:
    int x_;
    int y_;

private:
    Shape(const Shape&);
    Shape& operator=(const Shape&);
};

class Circle : public Shape {
public:
    Circle(int x, int y, double r) : Shape(x, y), radius_(r) {}
    double area() const { return 3.14159 * radius_ * radius_; }
    double radius() const { return radius_; }

private:
    double radius_;   // never negative
};

class Rect : public Shape {
public:
    Rect(int x, int y, int w, int h) : Shape(x, y), w_(w), h_(h) {}
    double area() const { return double(w_) * h_; }
    bool contains(const Rect& other) const {
        return other.x_ >= x_ && other.y_ >= y_ &&
            other.x_ + other.w_ <= x_ + w_ &&
            other.y_ + other.h_ <= y_ + h_;
    }

private:
    int w_, h_;
};

struct Surface {
    Shape* items[SHAPE_MAX];
    int count;          /* shapes in use, never
                           more than SHAPE_MAX */
    unsigned dirty : 1; // set when a redraw is due
};

/* Adds a shape; returns false when the surface is full. */
bool add_shape(Surface& s, Shape* p) {
    if (s.count == SHAPE_MAX)
        return false;
    s.items[s.count++] = p;
    return true;
}

double total_area(const Surface* s) {
    double sum = 0.0;
    for (int i = 0; i < s->count; ++i) {
        const Shape* p = s->items[i];
        if (p != nullptr) {
            sum += p->area();
        }
    }
    return sum;
}

// Moves every shape so that the first one sits at the origin.
void normalise(Surface& s) {
    if (s.count == 0) return;
    int dx = -s.items[0]->x();
    int dy = -s.items[0]->y();
    for (int i = 0; i < s.count; i++)
        s.items[i]->move_by(dx, dy);
}

std::string describe(const Shape& shape) {
    std::string text = "shape at " + std::to_string(shape.x()) + ", " +
        std::to_string(shape.y());
    if (shape.area() > 1000.0)
        text += " (large)";
    return text;
}
