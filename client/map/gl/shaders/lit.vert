// Every mesh of the table: one draw per mesh and material kind, a transform and a colour per
// instance.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec4 a_tint;
// The inverse transpose of the model's upper 3 x 3: flattened rings scale unevenly, and this
// keeps their normals upright.
layout(location = 9) in vec3 a_normal0;
layout(location = 10) in vec3 a_normal1;
layout(location = 11) in vec3 a_normal2;

uniform mat4 u_view_proj;

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_color = a_color * a_tint;
    v_uv = a_uv;
    gl_Position = u_view_proj * world;
}
