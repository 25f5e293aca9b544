// Frame-sequenced clip: numbered frames, labels, one script per frame, and placements
// that put children on ranges of frames.
#pragma once

#include "common/display.h"

#include <map>
#include <optional>
#include <typeindex>

class Clip : public Sprite {
public:
    explicit Clip(int totalFrames = 1);

    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }  // 0 until the clip has started
    bool isPlaying() const { return playing_; }
    std::optional<std::string> currentLabel() const;
    int frameOfLabel(const std::string& label) const;  // 0 when unknown

    void play();
    void stop();
    void nextFrame();
    void prevFrame();
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);

    void start() override;
    // One tick of the stage: a playing clip moves on one frame.
    void advance();

protected:
    // A placement puts one child on frames first..last (inclusive).
    struct Placement {
        int first = 1, last = 1;
        std::string name;
        std::type_index type = typeid(void);
        std::function<Ptr<DisplayObject>()> make;
        // Runs on every frame that the placement's child is shown on (timeline motion).
        std::function<void(DisplayObject&, int frame)> animate;
        // Whether a jump may hand this placement's child to another placement of the same name
        // and class (a button keeps its handlers) or take one from it.
        bool handOver = true;
        size_t order = 0;  // paint order among placements
    };

    class PlacementRef {
    public:
        PlacementRef(Clip* c, size_t i) : clip_(c), index_(i) {}
        // Timeline motion: called with the child and the clip's frame on every frame it shows.
        PlacementRef& animate(std::function<void(DisplayObject&, int frame)> fn);
        // The child belongs to this placement alone: a jump to a frame placed otherwise replaces
        // it, even by an object of the same name and class.
        PlacementRef& noHandOver();

    private:
        Clip* clip_;
        size_t index_;
    };

    void setTotalFrames(int n) { totalFrames_ = n; }
    void addLabel(int frame, std::string label);
    template <class C>
    void addFrameScript(int frame, void (C::*fn)()) {
        C* self = static_cast<C*>(this);
        scripts_[frame] = [self, fn] { (self->*fn)(); };
    }
    void addFrameScript(int frame, std::function<void()> fn) { scripts_[frame] = std::move(fn); }

    // Places a child of class T on frames first..last; setup configures each new instance.
    template <class T>
    PlacementRef place(int first, int last, std::string name, std::function<void(T&)> setup = {}) {
        Placement p;
        p.first = first;
        p.last = last;
        p.name = std::move(name);
        p.type = typeid(T);
        p.make = [setup]() -> Ptr<DisplayObject> {
            auto obj = create<T>();
            if (setup) setup(*obj);
            return obj;
        };
        return addPlacement(std::move(p));
    }
    // Places an object built by a factory; `type` is what matches it across frames.
    PlacementRef placeWith(int first, int last, std::string name, std::type_index type,
                           std::function<Ptr<DisplayObject>()> make);

    // Keeps a named field in step with the child of that name on the frame shown.
    template <class T>
    void bindChild(const std::string& name, Ptr<T>& field) {
        Ptr<T>* f = &field;
        bindings_.push_back({name, [f](const Ptr<DisplayObject>& c) { *f = std::dynamic_pointer_cast<T>(c); }});
    }

private:
    struct Live {
        size_t placement;  // index into placements_
        WeakPtr<DisplayObject> obj;
    };
    enum class Move { Step, Jump };
    PlacementRef addPlacement(Placement p);
    void requestMove(int frame, bool play);
    void moveTo(int frame, Move how);
    void enterFrame(int frame, Move how);
    void syncBindings();
    void runScript(int frame);
    bool placementCovers(const Placement& p, int frame) const { return frame >= p.first && frame <= p.last; }
    void insertPlaced(const Ptr<DisplayObject>& obj, size_t order);

    int totalFrames_ = 1;
    int currentFrame_ = 0;
    bool playing_ = true;
    int scriptDepth_ = 0;
    struct Pending {
        int frame;
        bool play;
        Move how;
    };
    std::optional<Pending> pending_;
    std::map<int, std::function<void()>> scripts_;
    std::map<std::string, int> labels_;
    std::vector<Placement> placements_;
    std::vector<Live> live_;
    struct Binding {
        std::string name;
        std::function<void(const Ptr<DisplayObject>&)> set;
    };
    std::vector<Binding> bindings_;
};
