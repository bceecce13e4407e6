// Flat colours, lit by the table's one light and ambient, or unlit for overlays and ribbons.
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;

uniform int u_lit;
uniform int u_textured;
uniform sampler2D u_image;
uniform vec3 u_light_dir;
uniform vec3 u_ambient;

out vec4 o_color;

void main() {
    vec4 c = v_color;
    if (u_textured == 1) c *= texture(u_image, v_uv);
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -u_light_dir), 0.0);
        c.rgb *= u_ambient * 0.55 + vec3(0.8 * diffuse);
    }
    o_color = vec4(min(c.rgb, vec3(1.0)), c.a);
}
