#pragma once

#include <optional>
#include <string>
#include <vector>

#include "appkit/AttributedString.h"
#include "appkit/BezierPath.h"
#include "appkit/Color.h"
#include "appkit/Image.h"
#include "appkit/Shadow.h"
#include "foundation/Object.h"

namespace kit {

// Where drawing goes. Nothing is rasterised: the context records each drawing command with
// the colours in effect, so that a test can read what a view drew.
class GraphicsContext : public Object {
public:
    enum class CommandKind {
        FillRect,
        FillPath,
        StrokePath,
        Clip,
        DrawImage,
        DrawText,
        SaveState,
        RestoreState,
        DrawAttributedText
    };
    struct Command {
        CommandKind kind;
        Rect rect;                   // rectangles, images and texts
        BezierPath path;             // paths and clips
        std::optional<Color> color;  // the fill or stroke colour in effect; none when unset
        double lineWidth = 0;
        std::string text;
        Ref<Image> image;
        double opacity = 1;
        std::optional<Shadow> shadow;     // the shadow in effect for what the command draws
        AttributedString attributedText;  // attributed texts
    };

    // The context of the drawing in progress on this thread; none outside drawing.
    static Ref<GraphicsContext> current();
    // Makes the context current until the returned guard goes.
    class Scope {
    public:
        explicit Scope(Ref<GraphicsContext> context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    void saveGraphicsState();
    void restoreGraphicsState();
    void setFillColor(std::optional<Color> color) { state_.fill = color; }
    void setStrokeColor(std::optional<Color> color) { state_.stroke = color; }
    std::optional<Color> fillColor() const { return state_.fill; }
    std::optional<Color> strokeColor() const { return state_.stroke; }
    // The shadow of what is drawn from now on (until the state is restored); none for none.
    void setShadow(std::optional<Shadow> shadow) { state_.shadow = std::move(shadow); }
    const std::optional<Shadow>& shadow() const { return state_.shadow; }

    void fillRect(const Rect& rect);
    void fillPath(const BezierPath& path);
    void strokePath(const BezierPath& path);
    void clipPath(const BezierPath& path);
    void drawImage(const Ref<Image>& image, const Rect& rect, double opacity = 1);
    void drawText(const std::string& text, const Rect& rect);
    // The text with its fonts, colours and links, from the top of the rectangle, wrapped at
    // its width.
    void drawAttributedString(const AttributedString& text, const Rect& rect);

    const std::vector<Command>& commands() const { return commands_; }

private:
    // Adds a command of the kind with the shadow in effect.
    Command& record(CommandKind kind);

    struct State {
        std::optional<Color> fill;
        std::optional<Color> stroke;
        std::optional<Shadow> shadow;
    };
    State state_;
    std::vector<State> savedStates_;
    std::vector<Command> commands_;
};

}  // namespace kit
