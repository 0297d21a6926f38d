#pragma once
// Ready-made meshes for scenery, props and tests. Sizes follow the usual
// editor primitives: a unit cube, a sphere of diameter 1, a 10 × 10 ground
// plane facing up, a unit quad facing the camera (−z), a cylinder and a
// capsule of diameter 1 and height 2, a cone of diameter 1 and height 1. Each is centred on its origin (the plane and quad
// lie in it) and has normals and texture coordinates.
//
// Winding: seen from the front, a triangle's corners run clockwise, so that
// cross(b − a, c − a) points out of the surface in the engine's left-handed
// frame. Back ends cull back faces with that convention.

#include "engine/render/Mesh.h"

namespace engine::primitives {

MeshPtr cube(const Vector3& size = Vector3(1.0f));
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// In the x–z plane, normal +y, split into `subdivisions` × `subdivisions` cells.
MeshPtr plane(const Vector2& size = Vector2(10.0f), int subdivisions = 10);
// In the x–y plane, normal −z (towards a camera looking along +z).
MeshPtr quad(const Vector2& size = Vector2(1.0f));
// Along y, with caps.
MeshPtr cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Along y: the base circle at −height/2, the tip at +height/2.
MeshPtr cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// Along y: a cylinder with round ends, `height` from tip to tip (at least
// the diameter).
MeshPtr capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 16);

// Smooth normals from the triangles (each position's normal is the
// area-weighted mean of its triangles' normals); bumps the version.
void recalculateNormals(Mesh& mesh);

// Normals shared where positions meet: every vertex at a place gets the
// mean of the normals there, so a box or a cylinder shades softly round its
// edges without changing shape; bumps the version.
void weldNormals(Mesh& mesh, float tolerance = 1e-4f);

// Texture coordinates in world units for the mesh drawn at `scale`: each
// vertex projected on the plane its normal faces most (a box's faces get
// their own width and height), so a pattern keeps its size on any part.
void boxMapUvs(Mesh& mesh, const Vector3& scale);

// Ambient occlusion baked into the vertex colours: darker towards the
// ground (`groundY` is where the ground lies below the mesh's lowest point,
// in world units, with the mesh drawn at `scaleY`; negative for a part that
// stands clear of it), darker towards the bottom of the part itself and on
// faces turned down; never below `floor`.
struct OcclusionBake {
    float scaleY = 1.0f;
    float heightAboveGround = -1.0f;  // of the mesh's lowest point; < 0: no ground near
    float groundShade = 0.72f;        // at the ground itself
    float groundReach = 0.9f;         // how high the ground's shade reaches
    float bottomShade = 0.88f;        // at the part's own bottom
    float undersideShade = 0.82f;     // faces turned down
    float floor = 0.7f;
};
void bakeOcclusion(Mesh& mesh, const OcclusionBake& bake);

}  // namespace engine::primitives
