// JsonUtilityArray: an array to its JSON text and back, through a wrapper record
// {"data": [...]} as the engine's JSON writer needs a record at the top.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace douse {

namespace JsonUtilityArray {

template <class T>
struct ObjectJson {
    std::vector<T> data;
};

// The compact JSON text of the array alone, e.g. "[1,2,3]".
template <class T>
std::string ToJson(const std::vector<T>& data) {
    ObjectJson<T> wrapper{data};
    std::string text = nlohmann::json{{"data", wrapper.data}}.dump();
    return text.substr(8, text.size() - 9);  // drop {"data": and the closing brace
}

// Throws the JSON reader's error on text that is not an array of T.
template <class T>
std::vector<T> FromJson(const std::string& str) {
    ObjectJson<T> wrapper;
    wrapper.data = nlohmann::json::parse("{\"data\":" + str + "}").at("data").template get<std::vector<T>>();
    return wrapper.data;
}

}  // namespace JsonUtilityArray

}  // namespace douse
