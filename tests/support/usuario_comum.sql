-- The plain suite login of the window tests: a member of korva_user only (no
-- administrator rights), maintaining the demo's groups and working in the
-- demo's companies as DEMO does.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'usuario') THEN
        CREATE ROLE usuario LOGIN;
    END IF;
END
$$;
GRANT korva_user TO usuario;

INSERT INTO korva.usuario_empresa (usuario, codigo_empresa)
SELECT 'USUARIO', codigo_empresa FROM korva.usuario_empresa WHERE usuario = 'DEMO'
ON CONFLICT DO NOTHING;

INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, requisitar,
                                     confirma_compra, solicita_compra, manutencao, permite_compra_direta)
SELECT codigo_familia, codigo_grupo, 'USUARIO', autoriza_requisicao, requisitar,
       confirma_compra, solicita_compra, manutencao, permite_compra_direta
  FROM korva_mat.grupo_usuario
 WHERE usuario = 'DEMO'
ON CONFLICT DO NOTHING;

INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, permite_alterar_tara_produto)
VALUES (9, 'USUÁRIO COMUM', 'USUARIO', 1)
ON CONFLICT (id_funcionario) DO NOTHING;
