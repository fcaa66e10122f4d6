// Scene: an ordered list of root objects.  The Runtime has the active scene and a
// persistent one for objects kept across scene loads.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // Root objects in scene order (destroyed ones excluded).
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Runtime;
    friend class Transform;
    void AddRoot(GameObject* g, int index = -1);
    void RemoveRoot(GameObject* g);
    void SetRootIndex(GameObject* g, int index);
    std::string name_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
