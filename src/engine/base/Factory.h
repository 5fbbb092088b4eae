#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

namespace engine {

// The two-step construction of every Ref type: new, then an init function; on success the object
// is handed to the autorelease pool, on failure it is deleted and null comes back. Classes with a
// protected constructor befriend it (`friend class engine::Factory;`). Include it in the .cpp that
// defines the factory, not in headers.
//
//   Button* Button::create() { return Factory::create<Button>(); }              // init()
//   Label* Label::createWithTTF(const std::string& text, const std::string& font, float size) {
//       return Factory::create<Label>(&Label::initWithTTF, text, font, size);
//   }
//   DetailButton* DetailButton::create(bool shown, bool hasDesc) {
//       return Factory::create<DetailButton>(Factory::constructWith(shown, hasDesc));
//   }
// An overloaded init with arguments is named through a lambda taking the new object:
//   Factory::create<Text>([&](Text* text) { return text->init(content, font, size); })
class Factory {
public:
    template <typename... Args>
    struct ConstructorArguments {
        std::tuple<Args&&...> values;
    };
    // The constructor's arguments, referenced until the end of the full expression.
    template <typename... Args>
    static ConstructorArguments<Args...> constructWith(Args&&... args) {
        return {std::forward_as_tuple(std::forward<Args>(args)...)};
    }

    template <typename T>
    static T* create() {
        return create<T>(ConstructorArguments<>{}, PlainInit{});
    }
    template <typename T, typename... CtorArgs>
    static T* create(ConstructorArguments<CtorArgs...> ctor) {
        return create<T>(std::move(ctor), PlainInit{});
    }
    // init: a member function of T, or a callable taking the new T*.
    template <typename T, typename Init, typename... InitArgs>
    static T* create(Init init, InitArgs&&... initArgs) {
        return create<T>(ConstructorArguments<>{}, init, std::forward<InitArgs>(initArgs)...);
    }

    template <typename T, typename... CtorArgs, typename Init, typename... InitArgs>
    static T* create(ConstructorArguments<CtorArgs...> ctor, Init init, InitArgs&&... initArgs) {
        T* object = std::apply([](auto&&... args) { return new T(std::forward<decltype(args)>(args)...); },
                               std::move(ctor.values));
        bool initialised;
        if constexpr (std::is_member_function_pointer_v<Init>)
            initialised = (object->*init)(std::forward<InitArgs>(initArgs)...);
        else
            initialised = init(object, std::forward<InitArgs>(initArgs)...);
        if (initialised) {
            object->autorelease();
            return object;
        }
        // The new object holds the one reference, so release() deletes it, through Ref's public
        // virtual destructor even where the class's own destructor is protected.
        object->release();
        return nullptr;
    }

private:
    // init() found by ordinary overload resolution, with the access the friendship gives.
    struct PlainInit {
        template <typename T>
        bool operator()(T* object) const {
            return object->init();
        }
    };
};

}  // namespace engine
