/*
 * Builds new vectors with one component replaced, moves between 3D and x-z plane 2D, and measures
 * x-y length; arguments come by value, so the caller's vectors stay unchanged.
 */
#include "framework/helpers/VectorExtensions.h"

#include <cmath>

namespace Kelvo::Base {

engine::Vector2 WithX(engine::Vector2 vector2, float value) {
    return {value, vector2.y};
}

engine::Vector2 WithY(engine::Vector2 vector2, float value) {
    return {vector2.x, value};
}

engine::Vector3 WithX(engine::Vector3 vector3, float value) {
    return {value, vector3.y, vector3.z};
}

engine::Vector3 WithY(engine::Vector3 vector3, float value) {
    return {vector3.x, value, vector3.z};
}

engine::Vector3 WithZ(engine::Vector3 vector3, float value) {
    return {vector3.x, vector3.y, value};
}

engine::Vector2 Vector2XZ(engine::Vector3 vector3) {
    return {vector3.x, vector3.z};
}

// Vector2XZ undoes this: (1, 2) with y 5 becomes (1, 5, 2) and then (1, 2) again.
engine::Vector3 Vector3XZ(engine::Vector2 vector2, float y) {
    return {vector2.x, y, vector2.y};
}

float MagnitudeXY(engine::Vector3 vector) {
    return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

}  // namespace Kelvo::Base
